; A walker finds its way round a wall on an obstacle map, following the
; waypoints one by one to the goal, then checks where it stands. An ignored
; error leaves 0.
; expect-status: 7
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(4) -> 0
; expect-stderr: builtin system(5) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(150) -> 0
; expect-stderr: builtin system(8) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
.global wall
.global route[16]
.global count
.global k
    ; 10 x 6 cells of 16 units; a wall in column 4 down to row 4.
    let wall = new_map(10, 6, 0, 0, 0)
    let k = 0
    while k < 5
        map_put_pixel(0, wall, 4, k, 1)
        let k = k + 1
    end
    walker()
    loop
        frame
    end

.process walker()
    let x = 8
    let y = 8
    let count = path_find(0, 0, wall, 16, 150, 8, &route, 16)
    system(count)
    system(path_line(0, wall, 16, 150, 8))         ; the wall is in the way
    system(route[2] / 16)                          ; the second turn is in the cell
    system(route[3] / 16)                          ; just beneath the wall
    let k = 0
    while k < count
        let x = route[k * 2]
        let y = route[k * 2 + 1]
        frame
        let k = k + 1
    end
    system(path_line(0, wall, 16, 8, 8))           ; the way back is blocked too
    system(x)
    system(y)
    system(path_free(0, wall, 16, x, y))
    ignore_error(152)
    system(path_free(0, new_map(300, 2, 0, 0, 0), 16, 0, 0))
    exit(7)
.end
