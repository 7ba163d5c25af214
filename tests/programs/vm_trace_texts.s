; The built-in trace shows a text argument as its address followed by the
; text in quotes (quotes escaped, long texts cut); numbers stay numbers.
; expect-stderr: "hello") -> 5
; expect-stderr: "a\"b", 
; expect-stderr: "012345678901234567890123456789012345678901234567890123456789...") -> 81
; expect-stderr: builtin system(7) -> 0
; expect-status: 0
    strlen("hello")
    strcmp("a\"b", "x")
    strlen("012345678901234567890123456789012345678901234567890123456789012345678901234567890")
    system(7)
    exit(0)
