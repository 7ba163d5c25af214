; A process that loops without ever reaching its frame: without a window the
; watchdog ends the run after ORNQX_WATCHDOG seconds in one frame, naming
; the process and where it was, though the frame limit is never reached.
; env: ORNQX_WATCHDOG=0.3
; env: ORNQX_MAX_FRAMES=5
; expect-stderr: builtin system(1) -> 0
; expect-stderr: ornqx: error: the game is stuck in a loop (in process
; expect-status: 26
.global n
    frame
    system(1)
    loop
        let n += 1
    end
