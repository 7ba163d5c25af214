; A hero meets the enemies that overlap it once each per frame, in creation
; order, then 0; the next frame starts again. The mouse pointer over it is
; seen; out_region follows it off the screen.
; setup: printf '1 mouse_move 103 104\n' > input.txt
; env: ORNQX_INPUT=input.txt
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; reject-stderr: error
.global g = 0
.global e1 = 0
.global e2 = 0
.global e3 = 0
    let g = new_map(10, 10, 0, 0, 3)
    let e1 = enemy(g, 105, 100)
    let e2 = enemy(g, 300, 100)
    let e3 = enemy(g, 95, 95)
    hero(g, 100, 100)
    loop
        frame
    end

.process enemy(graph, x, y)
    loop
        frame
    end
.end

.process hero(graph, x, y)
    system(collision(enemy.type) == e1)
    system(collision(enemy.type) == e3)
    system(collision(enemy.type))
    system(collision(enemy.type))
    frame
    system(collision(enemy.type) == e1)
    system(collision(0) == id)
    system(out_region(id, 0))
    let x = 400
    system(out_region(id, 0))
    exit(0)
.end
