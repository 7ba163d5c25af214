; The exit built-in ends the player at once with its last argument as the
; status; nothing after it runs.
; expect-status: 3
; reject-stderr: system(99)
    exit(3)
    system(99)
