; Byte and 16-bit accesses are checked as well; division by zero is 0.
; expect-status: 26
; expect-stderr: builtin system(0) -> 0
; expect-stderr: ornqx: error: byte access outside the program's memory
    system(7 / zero())
    push_const -1
    push_const 0
    byte_load
    call_builtin_drop system
.function zero()
    return 0
.end
