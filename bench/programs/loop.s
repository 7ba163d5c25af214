; The loop `s = s + i % 7` for i below a million, once a frame, as the
; structured layer writes it.
.const N = 1000000
.global s = 0
.global i = 0
    loop
        let s = 0
        let i = 0
        while i < N
            let s = s + i % 7
            let i = i + 1
        end
        frame
    end
