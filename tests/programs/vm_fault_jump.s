; Jumping outside the program's memory is a fatal error, not a crash.
; expect-status: 26
; expect-stderr: ornqx: error: instruction fetch access outside the program's memory at -5
    jump -5
