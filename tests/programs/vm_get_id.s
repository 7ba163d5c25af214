; get_id enumerates the live and frozen processes of a type in increasing
; id order, never the caller nor a sleeping one, then returns 0 and keeps
; returning 0; another type restarts the scan, and so does a FRAME.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
.global a = 0
.global b = 0
.global c = 0
.global d = 0
.global u = 0
    let a = t_proc()
    let b = t_proc()
    let c = t_proc()
    let d = t_proc()
    let u = u_proc()
    signal(c, 3)            ; frozen: still found
    signal(d, 2)            ; sleeping: skipped
    system(get_id(t_proc.type) == a)
    system(get_id(t_proc.type) == b)
    system(get_id(t_proc.type) == c)
    system(get_id(t_proc.type))
    system(get_id(t_proc.type))
    system(get_id(u_proc.type) == u)
    system(get_id(t_proc.type) == a)    ; another type in between: a new scan
    frame
    system(get_id(t_proc.type) == a)    ; a FRAME ends the scan
    system(me())
    exit(0)
.process t_proc()
    loop
        frame
    end
.end
.process u_proc()
    loop
        frame
    end
.end
.function me()
    ; the caller of get_id is never returned, even of its own type
    let x = get_id(me.type)
    return x == 0
.end
