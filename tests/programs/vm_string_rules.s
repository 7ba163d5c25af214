; The string instructions' rules, case by case (the expected values are in
; the order of the checks below): preparing a character store past the end
; pads with spaces, inside the text it changes nothing; cut-assign on the
; variable itself; append and assign of characters (0 is the empty text);
; byte-wise unsigned comparison with the shorter prefix first; a text
; longer than 1027 characters cuts to the empty text, padding stops at 1025
; characters and a concatenation at 1027; a string parameter takes a text or
; a character; byte and 16-bit parameters take a character, the first bytes
; of a text, or the low bits of a number.
; expect-status: 0
; expect-stderr: builtin system(5) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(7) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(4) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1100) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1025) -> 0
; expect-stderr: builtin system(1027) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(26624) -> 0
; expect-stderr: builtin system(13312) -> 0
; expect-stderr: builtin system(51200) -> 0
; expect-stderr: builtin system(26984) -> 0
; expect-stderr: builtin system(65534) -> 0
; expect-stderr: builtin system(9999) -> 0
.string s[16] = "ab"
.string d[16] = "hello"
.string big[2000]
.string mid[1100]
.string label[8]
.global cell = 0
.global t = 0
.private i
    ; "ab" + store 'Z' at 4 -> "ab  Z" (length 5, the gap is spaces)
    push_const s
    push_const 4
    push_const 'Z'
    string_prepare_char
    byte_store
    pop
    system(strlen_of(s))
    system(s == "ab  Z")
    ; inside the text only the store changes it -> "aX  Z"
    push_const s
    push_const 1
    push_const 'X'
    string_prepare_char
    byte_store
    pop
    system(strlen_of(s) - 3)
    system(s == "aX  Z")
    ; cut-assign on d itself: "hello" by 2 -> "hel"; by -4 -> "hel    "; by 9 -> ""
    push_const d
    push_const 2
    string_cut_assign
    pop
    system(strlen_of(d))
    system(d == "hel")
    push_const d
    push_const -4
    string_cut_assign
    pop
    system(strlen_of(d))
    push_const d
    push_const 9
    string_cut_assign
    pop
    system(strlen_of(d))
    ; append a character, then the character 0 (nothing); assign a character, then 0
    let d = "abc"
    let d += 'd'
    let d += 0
    system(strlen_of(d))
    let d = 'Q'
    system(d == "Q")
    let d = 0
    system(strlen_of(d))
    ; the comparisons: unsigned bytes, shorter prefix first, character against text
    push_const "\x80"
    push_const "a"
    string_gt
    call_builtin_drop system
    push_const "ab"
    push_const "abc"
    string_lt
    call_builtin_drop system
    push_const 'B'
    push_const "AB"
    string_gt
    call_builtin_drop system
    push_const "abc"
    push_const "abc"
    string_ge
    call_builtin_drop system
    push_const 'a'
    push_const 'b'
    string_le
    call_builtin_drop system
    ; 1100 characters: a cut of it is empty, a pad stops at 1025, a concatenation at 1027
    let i = 0
    while i < 1100
        let big += "x"
        let i += 1
    end
    system(strlen_of(big))
    push_const big
    push_const 0
    string_cut
    string_length
    call_builtin_drop system
    let i = 0
    while i < 1020
        let mid += "y"
        let i += 1
    end
    push_const mid
    push_const -100
    string_cut
    string_length
    call_builtin_drop system
    let t = big + "z"
    load_global t
    string_length
    call_builtin_drop system
    ; string parameters
    named("xyz")
    system(label == "xyz")
    named('B')
    system(label == "B")
    ; byte and 16-bit parameters into the word `cell`
    push_const "hi"
    call_process byteparam
    pop
    system(cell)
    let cell = 0
    push_const 52
    call_process byteparam
    pop
    system(cell)
    let cell = 0
    push_const -56
    call_process byteparam
    pop
    system(cell)
    let cell = 0
    push_const "hi"
    call_process halfparam
    pop
    system(cell)
    let cell = 0
    push_const -2
    call_process halfparam
    pop
    system(cell)
    system(9999)
    exit(0)
.function strlen_of(v)
    return strlen(v)
.end
.process named(label)
.end
; byte 1 of `cell` = the parameter taken as a character
.process byteparam()
    param_count 1
    push_const cell
    push_const 1
    byte_param
.end
; half 0 of `cell` = the parameter taken as 16 bits
.process halfparam()
    param_count 1
    push_const cell
    push_const 0
    word_param
.end
