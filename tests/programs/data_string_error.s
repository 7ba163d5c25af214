; Writing into a text that is not a string variable ends the player with
; error 164, unless the program ignores it.
; expect-status: 26
; expect-stderr: builtin system(5) -> 0
; expect-stderr: ornqx: error 164
; reject-stderr: builtin system(6)
.global plain = "abc"

    ignore_error(140)
    system(5)
    strcpy(plain, "x")          ; 164 is not ignored
    system(6)
