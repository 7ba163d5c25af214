; A function-kind process that yields suspends its caller: the caller
; sleeps (its stack saved) until the function returns, then gets the
; returned value and runs again in that same frame. The function itself
; stays eligible in the frame where it first yields. An ordinary process
; that yields gives its caller its id at once.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(10) -> 0
; expect-stderr: builtin system(11) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(42) -> 0
; expect-stderr: builtin system(1) -> 0
; reject-stderr: builtin system(3) -> 0
.global tick = 0
.global got = 0
    ticker()
    let got = slow()
    system(got)
    let got = quick()
    system(got > 0)
    exit(0)
.process ticker()
    let priority = 10
    loop
        let tick = tick + 1
        system(tick)
        frame
    end
.end
.function slow()
    system(10)
    frame
    system(11)
    frame
    return 42
.end
.process quick()
    frame
.end
