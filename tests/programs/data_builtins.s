; The string, number and calculate built-ins in a running program: each
; result is shown through system(v) in the built-in trace.
; expect-status: 3
; expect-stderr: builtin system(6) -> 0
; expect-stderr: builtin system(8) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(20) -> 0
; expect-stderr: builtin system(-17) -> 0
; expect-stderr: builtin system(22) -> 0
; expect-stderr: builtin system(34) -> 0
; expect-stderr: builtin system(1000) -> 0
; expect-stderr: builtin system(499) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(88) -> 0
; expect-stderr: builtin system(-1) -> 0
.string name[8] = "ab"
.string small[3] = "xy"
.global table[6] = 30, 3, 10, 1, 20, 2

    strcat(name, "cdef")
    system(strlen(name))                  ; 6
    strdel(name, -2, 0)
    system(strlen(name))                  ; 8: two spaces in front
    system(strcmp(name, "  abcdef"))      ; 0
    system(calculate("(2+3)*4"))          ; 20
    system(calculate(itoa(-17)))          ; -17
    rand_seed(1234)
    system(rand(0, 99))                   ; 22
    system(rand(99, 0))                   ; 34
    system(sin(90000))                    ; 1000
    system(cos(60000))                    ; 499: single-precision steps
    sort(&table, 2, 3, 0, 0, 0)           ; records (10,1) (20,2) (30,3)
    system(table[3])                      ; 2
    ignore_error(140)
    strcpy(small, "too long")             ; refused, ignored: small keeps "xy"
    strupr(small)
    system(char(small))                   ; 88, the X of "XY"
    system(strchr(small, "q"))            ; -1
    exit(3)
