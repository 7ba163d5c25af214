; A run-time error ends the player with status 26 and one line naming the
; error. The ignore list holds 127 numbers; once full, ignore_error raises
; error 168, even for a number already listed.
; expect-status: 26
; expect-stderr: builtin system(127) -> 0
; expect-stderr: ornqx: error 168: too many ignored errors (in ignore_error
; reject-stderr: system(9999)
.global n = 0
    while n < 127
        ignore_error(1000 + n)
        let n = n + 1
    end
    system(n)
    ignore_error(1000)
    system(9999)
