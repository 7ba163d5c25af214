; The pointer from the script: a move past the screen's corner is clamped,
; buttons follow their events, and a position the program writes is
; clamped at the next frame start.
; env: ORNQX_INPUT=mouse.txt
; setup: printf '1 mouse_move 5000 -20\n1 button_down 1\n1 button_down 3\n2 button_up 1\n3 mouse_move 100 50\n' > mouse.txt
; expect-status: 0
; expect-stderr: builtin system(319) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(11) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(319) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(100) -> 0
; expect-stderr: builtin system(50) -> 0
; expect-stderr: builtin system(199) -> 0
; expect-stderr: builtin system(0) -> 0
    system(mouse.x)
    system(mouse.y)
    system(mouse.left * 10 + mouse.right)
    frame
    system(1)
    system(mouse.x)
    system(mouse.y)
    system(mouse.left * 10 + mouse.right)
    frame
    system(mouse.x)
    system(mouse.y)
    let mouse.y = 7000
    let mouse.x = -3
    frame
    system(mouse.y)
    system(mouse.x)
    exit(0)
