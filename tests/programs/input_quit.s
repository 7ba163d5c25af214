; Ctrl+Esc held ends the run after the current frame, normally (status 26).
; env: ORNQX_INPUT=quit.txt
; setup: printf '3 key_down Left Ctrl\n3 key_down Escape\n' > quit.txt
; expect-status: 26
; expect-stderr: builtin system(3) -> 0
; reject-stderr: builtin system(4) -> 0
.global n = 1
    while n < 20
        system(n)
        frame
        let n += 1
    end
    exit(3)
