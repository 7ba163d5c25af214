; Graphic files made by mkres from a picture written by ImageMagick: file
; slots, run-time codes, a PCX, palettes, and a forced palette refusing
; load_pal with error 183.
; setup: convert -size 5x3 xc:red -fill blue -draw 'point 1,1' PNG8:a.png
; setup: mkres fpg g.fpg 1=a.png@2,1 7=a.png && mkres map a.png a.map -p 4,2 && mkres pal a.png a.pal
; setup: convert -size 9x4 gradient:red-blue -type Palette -depth 8 p.pcx
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1000) -> 0
; expect-stderr: builtin system(1001) -> 0
; expect-stderr: builtin system(1002) -> 0
; expect-stderr: builtin system(1003) -> 0
; expect-stderr: builtin system(5) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: error 183
; reject-stderr: builtin system(99) -> 0
; expect-status: 26

    system(load_fpg("g.fpg"))             ; 0
    system(load_fpg("g.fpg"))             ; 1
    system(load_map("a.map"))             ; 1000
    system(new_map(8, 8, 4, 4, 3))        ; 1001
    unload_map(1000)
    system(load_map("p.pcx"))             ; 1002: upwards from the last code taken
    system(new_map(1, 1, 0, 0, 255))      ; 1003
    system(unload_map(5))                 ; not a run-time graphic: nothing, result 5
    unload_fpg(0)
    system(load_fpg("g.fpg"))             ; 0 again
    system(load_pal("a.pal"))             ; 1
    system(force_pal("a.pal"))            ; 1
    load_pal("a.pal")                     ; error 183
    system(99)
