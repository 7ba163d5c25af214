; Scripted keys reach the program at the start of their frame: Shift+A
; held for a frame, B pressed and released within one frame (its flag is
; already clear, but `scan_code` and `ascii` keep it for the frame), and
; Alt+X, which ends the run after that frame.
; env: ORNQX_INPUT=keys.txt
; setup: printf '# frame event\n2 key_down Left Shift\n2 key_down a\n2 text A\n3 key_up a\n3 key_up Left Shift\n4 key_down b\n4 text b\n4 key_up b\n6 key_down Left Alt\n6 key_down x\n' > keys.txt
; expect-status: 26
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(30) -> 0
; expect-stderr: builtin system(65) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(4) -> 0
; expect-stderr: builtin system(48) -> 0
; expect-stderr: builtin system(98) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(6) -> 0
; reject-stderr: builtin system(7) -> 0
; reject-stderr: builtin exit
.global n = 1
    while n < 20
        system(n)
        system(scan_code)
        system(ascii)
        system(shift_state)
        system(key(30) + key(48))
        frame
        let n += 1
    end
    exit(3)
