; Creating a process with more than 2048 words on the evaluation stack is
; fatal (error 3) even when the image asks to ignore every error: each
; level of this recursion leaves its ten arguments on the stack, so level
; 204 is the last one made: creating level 205 finds 2050 words.
.flags ignore_errors
; expect-status: 26
; expect-stderr: builtin system(204) -> 0
; expect-stderr: ornqx: error 3: evaluation stack too deep
; reject-stderr: system(99)
; reject-stderr: system(205)
.global depth = 0
    deep(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
    system(99)
    exit(0)
.process deep(a, b, c, d, e, f, g, h, i, j)
    let depth += 1
    if depth >= 204
        system(depth)
    end
    deep(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
.end
