; A process with parameters that calls a yielding function in a later
; frame (its turn began with an empty stack, below the place where its
; parameters once were) keeps the values it had under the call and gets
; the function's value when it resumes.
; expect-status: 0
; expect-stderr: builtin system(1006) -> 0
; expect-stderr: builtin system(2012) -> 0
; expect-stderr: builtin system(77) -> 0
.global got = 0
.global tick = 0
    noise(1, 2, 3, 4, 5, 6)
    let got = 5 + 6 * worker(10, 20, 30)
    frame
    frame
    frame
    frame
    frame
    frame
    system(77)
    exit(0)
.process worker(a, b, c)
    .private r
    frame
    let r = 1000 + twice(3)
    system(r)
    let r = 2000 + twice(3) * 2
    system(r)
    loop
        frame
    end
.end
.function twice(n)
    frame
    return n * 2
.end
; runs between the worker's turns and leaves its own words on the stack
.process noise(p1, p2, p3, p4, p5, p6)
    let priority = 5
    loop
        let tick = tick + p1 * 1000 + p2 * 100
        frame
    end
.end
