; Program arguments: argc counts the arguments after the player's own name,
; the image's name first; argv holds their texts and the entries past argc
; are 0.
; args: alpha b
; expect-status: 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
    system(argc)
    system(argv[1] == "alpha")
    system(argv[2] == "b")
    system(argv[3])
    exit(0)
