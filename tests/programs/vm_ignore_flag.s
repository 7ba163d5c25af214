; The image flag ignore_errors makes every run-time error ignored, but not
; the fatal ones: here error 168 is ignored and the program goes on.
.flags ignore_errors
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
.global n = 0
    while n < 130
        ignore_error(n)
        let n = n + 1
    end
    system(1)
    exit(0)
