; Pushing without end overflows the evaluation stack: a fatal error.
; expect-status: 26
; expect-stderr: ornqx: error: evaluation stack overflow
loop_top:
    push_const 1
    jump loop_top
