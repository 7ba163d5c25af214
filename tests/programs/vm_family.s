; Family links. When a process is removed its children go to the init
; process, in front of init's own children (the main process), keeping
; their order, and a function waiting to give its value to the removed
; caller forgets it (caller 0) and later ends without resuming anyone.
; Family signals (100 + s) reach the target and all its descendants, by id
; or by type; a process killed and woken again in the same frame survives.
; get_id's walk starts at the init block, whose type is 0.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(444) -> 0
; expect-stderr: builtin system(224) -> 0
; expect-stderr: builtin system(223) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(113) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(7) -> 0
.global a = 0
.global b1 = 0
.global b2 = 0
.global pp = 0
.global qq = 0
.global rr = 0
.global done = 0
.private init
    let init = parent
    let a = elder()
    frame
    ; a waits for its function b1, its newest child; b2 is older
    signal(a, 0)
    frame
    ; a is gone: init's children are b1, b2, then main
    system(init.child == b1)
    system(b1.older_sibling == b2)
    system(b2.older_sibling == id && younger_sibling == b2)
    system(b1.parent == init && b2.parent == init)
    system(b1.caller_id)
    frame
    frame
    system(done)
    ; the trees: pp -> qq -> rr
    let pp = top()
    signal(pp, 103)
    system(pp.status + qq.status * 10 + rr.status * 100)
    signal(qq, 101)
    system(pp.status + qq.status * 10 + rr.status * 100)
    signal(pp, 2)
    system(pp.status + qq.status * 10 + rr.status * 100)
    system(signal(middle.type, 100))
    system(pp.status + qq.status * 10 + rr.status * 100)
    signal(rr, 1)
    frame
    system(rr.status)
    system(signal(rr, 5) == rr && rr.status == 2) ; unknown signals change nothing
    system(get_id(0) == init)    ; the init block carries type 0
    system(7)
    exit(0)
.process elder()
    let b2 = sleeper()
    let done = waiting()
    loop
        frame
    end
.end
.process sleeper()
    loop
        frame
    end
.end
.function waiting()
    let b1 = id
    frame
    frame
    frame
    let done = 1
    return 99
.end
.process top()
    let pp = id
    middle()
    loop
        frame
    end
.end
.process middle()
    let qq = id
    bottom()
    loop
        frame
    end
.end
.process bottom()
    let rr = id
    loop
        frame
    end
.end
