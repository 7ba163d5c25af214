; The names get_dirinfo lists are texts: copied, measured, compared, and
; opened by the file built-ins.
; setup: printf '\052\000\000\000' > a.txt && printf 'hello' > bb.txt
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(6) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(42) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-status: 0
.string s[32]
.global w
.global h

    system(get_dirinfo("*.txt", 0))            ; two names listed
    strcpy(s, dirinfo[1])
    system(s == "a.txt")                       ; the first name, copied
    system(strlen(dirinfo[2]))                 ; "bb.txt"
    system(dirinfo[2] == "bb.txt")
    load(dirinfo[1], &w)
    system(w)                                  ; read through the listed name
    let h = fopen(dirinfo[2], "r")
    system(h)                                  ; the first handle
    exit(0)
