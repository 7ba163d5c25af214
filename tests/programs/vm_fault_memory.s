; Reading outside the program's memory is a fatal error with a message that
; names the access and the instruction address; nothing crashes.
; expect-status: 26
; expect-stderr: ornqx: error: word access outside the program's memory at 2000000000 (in process
    push_const 2000000000
    load_word
    call_builtin_drop system
