; set_fps clamps the rate to 4..100 and returns the rate set.
; expect-status: 0
; expect-stderr: builtin set_fps(0, 20) -> 4
; expect-stderr: builtin set_fps(500, -1) -> 100
; expect-stderr: builtin set_fps(30, 2) -> 30
    set_fps(0, 20)
    set_fps(500, -1)
    set_fps(30, 2)
    exit(0)
