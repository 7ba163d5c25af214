; With 168 itself on the list, a full list only ignores the new number.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
.global n = 0
    ignore_error(168)
    while n < 126
        ignore_error(2000 + n)
        let n = n + 1
    end
    ignore_error(5000)
    system(1)
    exit(0)
