; let_me_alone kills every other process, the caller's parent (here the
; main process) included; orphans of a dying process go to the init
; process and the run goes on while any process lives. Killing the
; processes in the highest blocks shrinks the process area at once.
; expect-status: 26
; expect-stderr: builtin system(77) -> 0
; expect-stderr: builtin system(88) -> 0
; reject-stderr: builtin system(99) -> 0
    boss()
    other()
    loop
        frame
        system(99)
    end
.process boss()
    let priority = 10
    frame
    let_me_alone()
    system(77)
    frame
    frame
    system(88)
.end
.process other()
    loop
        frame
    end
.end
