; Frames that each loop a while, together far longer than the watchdog's
; limit, are not stuck: the limit counts one frame's processes.
; env: ORNQX_WATCHDOG=0.2
; expect-stderr: builtin system(150) -> 0
; reject-stderr: stuck
; expect-status: 0
.global n
.global frames
    loop
        let n = 0
        while n < 200000
            let n += 1
        end
        let frames += 1
        if frames == 150
            system(frames)
            exit(0)
        end
        frame
    end
