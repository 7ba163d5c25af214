; A missing MAP is error 143, naming the file the program asked for.
; expect-stderr: ornqx: error 143: graphic file not found: "maps/gone.map" (in load_map/pcx at ip
; expect-status: 26
    load_map("maps/gone.map")
    system(1)
