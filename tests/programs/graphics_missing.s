; A missing FPG is error 105, and the player ends with status 26.
; expect-stderr: error 105
; reject-stderr: builtin system(1) -> 0
; expect-status: 26
    load_fpg("missing.fpg")
    system(1)
