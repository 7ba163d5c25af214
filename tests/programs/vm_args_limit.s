; With eleven or more arguments only the first ten reach the program.
; args: a b c d e f g h i j k l
; expect-status: 0
; expect-stderr: builtin system(10) -> 0
; expect-stderr: builtin system(1) -> 0
    system(argc)
    system(argv[9] == "i")
    exit(0)
