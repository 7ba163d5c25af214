; A mode 7 window over the whole screen: the sky above the horizon keeps
; the background, near rows show the floor, far rows the outside colour,
; and a process standing 100 pixels ahead of the camera is drawn on its
; feet at the centre. Stopping the window removes both floor processes.
; env: ORNQX_CAPTURE=cap
; env: ORNQX_CAPTURE_FRAMES=2
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-status: 0
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00002.png 160,50=0 5,99=0 160,199=5 160,101=9 300,101=9 160,118=7 160,122=9 160,110=9
.global floor
.global man
    let floor = new_map(64, 64, 0, 0, 5)
    let man = new_map(10, 10, 5, 9, 7)
    start_mode7(0, 0, floor, 0, 0, 100)
    let m7[0].color = 9
    let m7[0].distance = 0
    camera(10, 32)
    walker(man, 110, 32)
    frame
    frame
    system(get_id(walker.type) > 0)
    stop_mode7(0)
    system(get_id(walker.type))
    exit(0)

.process camera(x, y)
    let coord_type = 2
    let m7[0].camera = id
    loop
        frame
    end
.end

.process walker(graph, x, y)
    let coord_type = 2
    loop
        frame
    end
.end
