; String instructions and the four temporary strings: cut, pad, length,
; comparison of a character with a one-letter string, and the fifth
; temporary reusing the first one's buffer.
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(4) -> 0
.string word[16] = "hello"
.global t1 = 0
.global t2 = 0
.global t3 = 0
.global t4 = 0
.global t5 = 0
.string small[4] = "ab"
    ; string_cut by 2 gives "hel", by -3 pads three spaces, by 9 is empty
    push_const word
    push_const 2
    string_cut
    push_const "hel"
    string_eq
    call_builtin_drop system
    push_const word
    push_const -3
    string_cut
    push_const "hello   "
    string_eq
    call_builtin_drop system
    push_const word
    push_const 9
    string_cut
    string_length
    push_const 0
    cmp_eq
    call_builtin_drop system
    ; a character is a one-character string
    push_const 65
    string_length
    push_const 1
    cmp_eq
    call_builtin_drop system
    push_const 65
    push_const "A"
    string_eq
    call_builtin_drop system
    ; five temporaries in a row: the fifth is the first one's buffer
    let t1 = word + "1"
    let t2 = word + "2"
    let t3 = word + "3"
    let t4 = word + "4"
    let t5 = word + "5"
    system(t5 == t1)
    system(t4 != t1)
    ; a text longer than a string variable stops at its capacity
    let small = "abcdefgh"
    push_const small
    string_length
    call_builtin_drop system
    exit(0)
