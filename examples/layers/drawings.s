; The drawing layer: lines, rectangles and ellipses that stay on the
; screen until deleted, each solid or translucent (opacity 0..15), and
; moved with move_draw.
.const LINE = 1
.const BOX = 2
.const FILLED_BOX = 3
.const ELLIPSE = 4
.const FILLED_ELLIPSE = 5
.const SOLID = 15
.const WHOLE_SCREEN = 0
.const WHITE = 223
.const YELLOW = 191
.const CYAN = 255
.const RED = 128

.global spinner
.global t = 0

    load_fpg("demo.fpg")
    load_screen("back.map")
    let restore_type = 1       ; redraw the whole background every frame,
    let dump_type = 1          ; and send the whole screen to the window
    draw(FILLED_BOX, RED, 8, WHOLE_SCREEN, 20, 20, 140, 90)
    draw(BOX, WHITE, SOLID, WHOLE_SCREEN, 20, 20, 140, 90)
    draw(FILLED_ELLIPSE, CYAN, 6, WHOLE_SCREEN, 170, 30, 300, 110)
    draw(ELLIPSE, YELLOW, SOLID, WHOLE_SCREEN, 170, 30, 300, 110)
    draw(LINE, WHITE, SOLID, WHOLE_SCREEN, 0, 199, 319, 120)
    let spinner = draw(LINE, YELLOW, SOLID, WHOLE_SCREEN, 160, 150, 160, 150)
    loop
        let t += 9000
        move_draw(spinner, YELLOW, SOLID, 160, 150, 160 + get_distx(t, 40), 150 + get_disty(t, 40))
        frame
    end
