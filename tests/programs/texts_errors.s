; A bad font number for write is run-time error 116.
; expect-status: 26
; expect-stderr: error 116
    system(write(0, 0, 0, 0, "ok"))
    write(40, 0, 0, 0, "bad")
    exit(0)
