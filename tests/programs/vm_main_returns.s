; When the last process ends, the player ends normally with status 26.
; expect-status: 26
; expect-stderr: builtin system(1) -> 0
    system(1)
