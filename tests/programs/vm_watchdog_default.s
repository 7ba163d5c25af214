; Without a window the watchdog is on by default: a loop that never reaches
; its frame ends the run after a few seconds.
; expect-stderr: ornqx: error: the game is stuck in a loop (in process
; expect-status: 26
.global n
    loop
        let n += 1
    end
