; Sprites: processes that show a graphic at their x, y, turned (angle),
; scaled (size), mirrored or translucent (flags), in depth order (z), over
; a background loaded with load_screen; ornasm names the flags
; _mirror_x, _mirror_y and _translucent.
.const PLANE = 1
.const BALL = 2
.const STAR = 3
.const GLOW = 4

    load_fpg("demo.fpg")
    load_screen("back.map")
    let restore_type = 1       ; redraw the whole background every frame,
    let dump_type = 1          ; and send the whole screen to the window
    sprite(PLANE, 60, 50, 0, 100, 0)
    sprite(PLANE, 250, 70, 0, 150, _mirror_x)
    sprite(PLANE, 160, 150, 30000, 200, 0)
    sprite(BALL, 40, 150, 0, 100, 0)
    sprite(BALL, 270, 160, 0, 250, 0)
    sprite(STAR, 120, 100, 0, 100, 0)
    sprite(STAR, 210, 120, 45000, 150, 0)
    sprite(GLOW, 150, 80, 0, 300, _translucent)
    loop
        frame
    end

.process sprite(graph, x, y, angle, size, flags)
    loop
        if graph == STAR
            let angle += 5000
        end
        frame
    end
.end
