; The screen layer seen in captured frames: two processes at the same depth
; (the later block on top), a deeper one underneath, a quarter-turned one, a
; graphic put into the background, and a process that moves away leaving the
; background restored where it was (a complete restore every frame).
; env: ORNQX_CAPTURE=cap
; env: ORNQX_CAPTURE_FRAMES=1,2
; expect-status: 0
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00001.png 12,12=5 16,13=7 30,13=7 29,11=5 11,19=5 6,21=9 11,16=5 60,60=9 3,3=4 200,100=8 200,104=8 204,100=4 199,102=4
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00002.png 60,60=4 250,60=9 3,3=4 16,13=7
.set restore_type = 1
.global red
.global green
.global blue
.global back
.global rotated
    let red = new_map(20, 10, 0, 0, 5)
    let green = new_map(20, 10, 0, 0, 7)
    let blue = new_map(8, 8, 0, 0, 9)
    let back = new_map(320, 200, 0, 0, 4)
    let rotated = new_map(5, 3, 0, 0, 8)
    put_screen(0, back)
    sprite(red, 10, 10, 0)
    sprite(green, 15, 12, 0)
    sprite(blue, 5, 15, 1)
    turned(rotated, 200, 104)
    mover(blue, 60, 60)
    frame
    frame
    exit(0)

.process sprite(graph, x, y, z)
    loop
        frame
    end
.end

.process turned(graph, x, y)
    let angle = 90000
    loop
        frame
    end
.end

.process mover(graph, x, y)
    frame
    let x = 250
    loop
        frame
    end
.end
