; A process moves along its heading and reports where its centre and the
; main program are; sizes and points of a graphic; a bad graphic_info kind
; stops the run with its error.
; expect-status: 26
; expect-stderr: builtin system(20) -> 0
; expect-stderr: builtin system(4) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(4) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(107) -> 0
; expect-stderr: builtin system(94) -> 0
; expect-stderr: builtin system(107) -> 0
; expect-stderr: builtin system(94) -> 0
; expect-stderr: builtin system(142) -> 0
; expect-stderr: builtin system(-41299) -> 0
; expect-stderr: builtin system(-5000) -> 0
; expect-stderr: builtin system(60000) -> 0
; expect-stderr: error 138
.global g = 0
.global px = 0
.global py = 0
.global ship = 0
    let g = new_map(20, 10, 4, 3, 5)
    system(graphic_info(0, g, 0))
    system(graphic_info(0, g, 2))
    system(graphic_info(0, g, 3))
    get_point(0, g, 0, &px, &py)
    system(px)
    system(py)
    let ship = mover(g)
    system(ship.x)
    system(ship.y)
    system(px)
    system(py)
    system(get_dist(ship))
    system(get_angle(ship))
    system(near_angle(350000, 10000, 5000))
    system(fget_dist(0, 0, 60000, 0))
    graphic_info(0, g, 9)
    exit(0)

.process mover(graph)
    let x = 100
    let y = 100
    let angle = 90000
    advance(10)
    ; sideways by 7 right and 4 down the screen (the truncated components of 9 at -29.745 degrees)
    x_advance(-29745, 9)
    ; the centre of the turned, grown graphic is where the process is
    let size = 200
    get_real_point(0, &px, &py)
    loop
        frame
    end
.end
