; Timers and the measured frame rate under the virtual clock, which makes
; them exact: 48 frames at 24 a second take 199 hundredths after the first
; frame start (every timer advances alike); after set_fps(10, 0) twenty
; frames later the smoothed rate has come down to 12.
; expect-status: 0
; expect-stderr: builtin system(24) -> 0
; expect-stderr: builtin system(199) -> 0
; expect-stderr: builtin system(199) -> 0
; expect-stderr: builtin system(12) -> 0
; expect-stderr: builtin system(388) -> 0
.global n = 0
    while n < 48
        frame
        let n = n + 1
    end
    system(fps)
    system(timer[0])
    system(timer[9])
    set_fps(10, 0)
    let n = 0
    while n < 20
        frame
        let n = n + 1
    end
    system(fps)
    system(timer[0])
    exit(0)
