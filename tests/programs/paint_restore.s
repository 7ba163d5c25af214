; With the partial restore, the background shows only where painted boxes
; are repaired: a process that moves away leaves the background (colour 4)
; in its old box, and the rest of the screen keeps the start-up black.
; A pointer with graphic 0 is not shown and raises nothing.
; env: ORNQX_CAPTURE=cap
; env: ORNQX_CAPTURE_FRAMES=1,2,3
; expect-status: 0
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00001.png 60,60=9 67,67=9 3,3=0
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00002.png 60,60=4 67,67=4 68,60=0 250,60=9 3,3=0
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00003.png 60,60=4 250,60=9 249,60=0
.set mouse.z = -1000
.global back
    let back = new_map(320, 200, 0, 0, 4)
    put_screen(0, back)
    mover(new_map(8, 8, 0, 0, 9), 60, 60)
    frame
    frame
    frame
    exit(0)

.process mover(graph, x, y)
    frame
    let x = 250
    loop
        frame
    end
.end
