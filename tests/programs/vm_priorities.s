; Each frame the eligible process with the highest priority runs next; equal
; priorities run lowest id first. A process created during the frame with a
; higher priority than every process still waiting runs before them.
; expect-status: 0
; expect-stderr: builtin system(300) -> 0
; expect-stderr: builtin system(101) -> 0
; expect-stderr: builtin system(102) -> 0
; expect-stderr: builtin system(200) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(300) -> 0
; expect-stderr: builtin system(101) -> 0
; expect-stderr: builtin system(102) -> 0
; expect-stderr: builtin system(200) -> 0
; expect-stderr: builtin system(2) -> 0
.global round = 0
    low(200, 5)
    same(101, 10)
    same(102, 10)
    high()
    frame
    loop
        let round = round + 1
        system(round)
        if round == 2
            exit(0)
        end
        frame
    end
.process low(n, prio)
    let priority = prio
    loop
        frame
        system(n)
    end
.end
.process same(n, prio)
    let priority = prio
    loop
        frame
        system(n)
    end
.end
.process high()
    let priority = 50
    loop
        frame
        system(300)
    end
.end
