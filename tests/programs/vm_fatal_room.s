; No room for another process is fatal (error 2) even when the image asks
; to ignore every error: with room for three processes, the main one and
; two more fit and the third creation ends the player.
.flags ignore_errors
.max_processes 3
; expect-status: 26
; expect-stderr: builtin system(2) -> 0
; expect-stderr: ornqx: error 2: no room for another process
; reject-stderr: system(99)
.global made = 0
    idle()
    idle()
    system(made)
    idle()
    system(99)
    exit(0)
.process idle()
    let made += 1
    loop
        frame
    end
.end
