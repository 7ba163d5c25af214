; A two-plane scroll window following a camera process that lives in
; the plane: the foreground's colour 0 shows the repeating background, the
; window is clamped to the foreground, the background follows at half
; speed, and stopping the window removes the camera process.
; env: ORNQX_CAPTURE=cap
; env: ORNQX_CAPTURE_FRAMES=0,1,2
; expect-status: 0
; expect-stderr: builtin system(320) -> 0
; expect-stderr: builtin system(160) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00001.png 80,50=7 160,100=9 161,101=9 0,0=4 10,10=4 319,199=4
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00002.png 10,10=7 80,50=4 100,100=9 160,100=4
.global fg
.global bg
.global ship_id
    let fg = new_map(640, 200, 0, 0, 0)
    map_put_pixel(0, fg, 400, 50, 7)
    map_put_pixel(0, fg, 10, 10, 7)
    let bg = new_map(100, 100, 0, 0, 4)
    start_scroll(0, 0, fg, bg, 0, 0)
    let ship_id = ship(new_map(4, 4, 0, 0, 9))
    let scroll[0].camera = ship_id
    frame
    system(scroll[0].x1)
    system(scroll[0].x2)
    let ship_id.x = 100
    frame
    system(scroll[0].x1)
    system(scroll[0].x2)
    stop_scroll(0)
    system(ship_id.status)
    exit(0)

.process ship(graph)
    let coord_type = 1
    let x = 480
    let y = 100
    loop
        frame
    end
.end
