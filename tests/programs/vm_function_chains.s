; Chains of function-kind calls. A function that yields suspends its caller,
; and a caller that is itself a function suspends its own caller in turn,
; each keeping the values it had on its stack under the call (here 1000 and
; 100); the values travel back up the chain in the frame the innermost one
; returns. A function that yields stays eligible in that frame, so inner
; runs its second FRAME at once and returns in frame 2 (the ticker has
; counted 2). A function's level is its caller's plus one. An ordinary process
; that calls a yielding function gives its creator its id at once and gets
; the function's value later. A function that yields and then ends without
; a value gives its caller its own id.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(1407) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(55) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(3) -> 0
.global tick = 0
.global wid = 0
.global gid = 0
.private r, w, g
    ticker()
    let r = 1000 + outer(3)
    system(r)
    system(tick)
    let w = waiter()
    system(w == wid)
    frame
    let g = bare()
    system(g == gid)
    system(tick)
    exit(0)
.process ticker()
    let priority = 10
    loop
        let tick += 1
        frame
    end
.end
.function outer(n)
    system(func_level)
    return 100 * inner(n) + 7
.end
.function inner(n)
    system(func_level)
    frame
    frame
    return n + 1
.end
.process waiter()
    .private got
    let wid = id
    let priority = 5
    let got = slowf()
    system(got)
    loop
        frame
    end
.end
.function slowf()
    frame
    return 55
.end
.function bare()
    let gid = id
    frame
    return
.end
