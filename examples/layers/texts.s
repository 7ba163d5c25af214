; The text layer: texts written once stay on the screen until deleted;
; write_int shows a variable's value as it changes; the alignment places
; each text around its anchor. guide.fnt is made by mkres fnt-ttf.
.const TOP_CENTRE = 1
.const TOP_RIGHT = 2
.const CENTRE = 4
.const BOTTOM_LEFT = 6

.global big
.global frames = 0

    load_fpg("demo.fpg")
    load_screen("back.map")
    let restore_type = 1       ; redraw the whole background every frame,
    let dump_type = 1          ; and send the whole screen to the window
    let big = load_fnt("guide.fnt")
    write(big, 160, 16, TOP_CENTRE, "THE TEXT LAYER")
    write(big, 160, 100, CENTRE, "Fonts from TrueType")
    write(0, 160, 130, CENTRE, "and the system font")
    write(0, 4, 196, BOTTOM_LEFT, "FRAME")
    write_int(0, 40, 196, BOTTOM_LEFT, &frames)
    write_int(big, 316, 170, TOP_RIGHT, &frames)
    loop
        let frames += 1
        frame
    end
