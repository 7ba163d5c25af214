; signal with 100 added kills the target and all its descendants; a signal
; by type reaches every process of that type, the caller included; a
; signal to a block that is free returns 0 and changes nothing.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(2) -> 0
.global top = 0
.global kid = 0
.global grandkid = 0
.global bystander = 0
.global s1 = 0
.global s2 = 0
    let top = parent_proc()
    let bystander = loner()
    frame
    signal(top, 100)
    load_global top
    load_field status
    call_builtin_drop system
    load_global kid
    load_field status
    call_builtin_drop system
    load_global grandkid
    load_field status
    call_builtin_drop system
    load_global bystander
    load_field status
    call_builtin_drop system
    frame
    ; the killed blocks were removed at this frame's start
    system(signal(top, 0))
    let s1 = sleeper(0)
    let s2 = sleeper(1)
    frame
    frame
    load_global s1
    load_field status
    call_builtin_drop system
    load_global s2
    load_field status
    call_builtin_drop system
    load_global bystander
    load_field status
    call_builtin_drop system
    exit(0)
.process parent_proc()
    let kid = child_proc()
    loop
        frame
    end
.end
.process child_proc()
    let grandkid = loner()
    loop
        frame
    end
.end
.process loner()
    loop
        frame
    end
.end
.process sleeper(caller)
    loop
        frame
        if caller
            signal(sleeper.type, 2)
        end
    end
.end
