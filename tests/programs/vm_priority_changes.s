; The choice of the next process is made again after every turn, from the
; slots as they are then: a process that lowers another's priority or wakes
; a sleeping one during its turn changes who runs next in the same frame.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(4) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(99) -> 0
.global b = 0
.global d = 0
    let priority = -100
    boss()
    let b = worker(2, 20)
    worker(3, 10)
    let d = worker(4, 50)
    signal(d, 2)               ; d sleeps
    frame
    frame
    system(99)
    exit(0)
.process boss()
    let priority = 30
    frame
    system(1)
    ; b (20) drops to 0, below the third worker (10); d wakes up, lowered
    ; from 50 to 5: the order becomes 3 (10), 4 (5), 2 (0).
    load_global b
    add_const priority
    push_const 0
    store_pop
    load_global d
    add_const priority
    push_const 5
    store_pop
    signal(d, 1)
    loop
        frame
    end
.end
.process worker(n, prio)
    let priority = prio
    frame
    system(n)
    loop
        frame
    end
.end
