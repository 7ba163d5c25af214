; clone makes a copy of the running process: the parent continues at the
; operand, the copy at the next instruction, in the same frame, with the
; locals it had (here x).
; expect-status: 0
; expect-stderr: builtin system(100) -> 0
; expect-stderr: builtin system(200) -> 0
; expect-stderr: builtin system(7) -> 0
    worker()
    frame
    frame
    exit(0)
.process worker()
    let x = 7
    clone worker_parent
    system(200)
    system(x)
    frame
    return
worker_parent:
    system(100)
    frame
.end
