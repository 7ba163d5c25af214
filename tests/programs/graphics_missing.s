; A missing FPG is error 105, named in the error line, and the player ends
; with status 26.
; expect-stderr: ornqx: error 105: file not found: "missing.fpg" (in load_fpg at ip
; reject-stderr: builtin system(1) -> 0
; expect-status: 26
    load_fpg("missing.fpg")
    system(1)
