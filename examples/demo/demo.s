; The bundled demo: aeroplanes flying both ways (mirrored when they turn,
; one upside down), balls bouncing and growing, stars spinning, and a
; translucent glow drifting over them all, on a loaded background, with
; the mouse pointer on top. Texts (a title, a live frame counter and a
; blinking notice) and translucent vector shapes are painted as layers of
; their own.
;
; Graphics of demo.fpg: 1 aeroplane, 2 ball, 3 star, 4 glow, 5 pointer;
; back.map is the background. Both are made from PNG pictures by mkres.

.const PLANE = 1
.const BALL = 2
.const STAR = 3
.const GLOW = 4
.const POINTER = 5

.global frames = 0

.set mouse.z = -1000
.set mouse.graph = POINTER
.set mouse.size = 100

    load_fpg("demo.fpg")
    load_screen("back.map")
    restore_type = 1
    plane(40, 50, 3, 0)
    plane(260, 95, -2, 2)
    plane(160, 120, 4, 0)
    ball(30, 40, 2, 3, 60, 0)
    ball(200, 150, -3, 2, 120, -1)
    ball(120, 80, 1, -2, 90, -2)
    spinner(70, 150, 5000, 100)
    spinner(260, 40, -3000, 160)
    glow(160, 100)
    ; The text layer: centred title, a counter that shows the live value of
    ; `frames` every frame, and a notice that comes and goes.
    write(0, 160, 3, 1, "ORNQX DEMO")
    write(0, 4, 190, 0, "FRAME")
    write_int(0, 40, 190, 0, &frames)
    notice()
    shapes()
    loop
        let frames = frames + 1
        frame
    end

; Flies across the screen and turns at the edges; bit 0 of flags mirrors
; the graphic while it flies left, bit 1 (given) keeps it upside down.
.process plane(x, y, speed, flags)
    let graph = PLANE
    let z = 10
    loop
        let x = x + speed
        if x > 300
            let speed = -speed
        end
        if x < 20
            let speed = -speed
        end
        if speed < 0
            let flags = flags | 1
        else
            let flags = flags & 2
        end
        frame
    end
.end

; Bounces inside the screen while its size swings between 50 % and 200 %.
.process ball(x, y, vx, vy, size, z)
    .private grow = 4
    let graph = BALL
    loop
        let x = x + vx
        let y = y + vy
        if x < 12 || x > 308
            let vx = -vx
        end
        if y < 12 || y > 188
            let vy = -vy
        end
        let size = size + grow
        if size > 200 || size < 50
            let grow = -grow
        end
        frame
    end
.end

; Turns on the spot; angles are in thousandths of a degree.
.process spinner(x, y, turn, size)
    let graph = STAR
    let z = 5
    loop
        let angle = angle + turn
        frame
    end
.end

; Drifts around a rectangle, drawn translucent (bit 2 of flags) above all.
.process glow(x, y)
    .private dx = 2
    .private dy = 1
    let graph = GLOW
    let flags = 4
    let z = -10
    loop
        let x = x + dx
        let y = y + dy
        if x < 40 || x > 280
            let dx = -dx
        end
        if y < 40 || y > 160
            let dy = -dy
        end
        frame
    end
.end

; Half a second on, half a second off.
.process notice()
    .private t = 0
    .private slot = 0
    loop
        if t == 0
            let slot = write(0, 316, 190, 2, "ALT+X ENDS")
        end
        if t == 12
            delete_text(slot)
        end
        let t = (t + 1) % 24
        frame
    end
.end

; Vector shapes over everything at three opacities: a translucent disc
; sliding along the bottom, a fainter box, and a solid frame round the
; screen; the disc's colour is the palette's nearest yellow.
.process shapes()
    .private disc = 0
    .private box = 0
    .private t = 0
    .private c1 = 0
    .private c2 = 0
    let c1 = find_color(63, 60, 10)
    let c2 = find_color(20, 40, 63)
    let disc = draw(5, c1, 7, 0, 20, 140, 70, 175)
    let box = draw(3, c2, 4, 0, 230, 20, 300, 60)
    draw(2, find_color(63, 63, 63), 15, 0, 0, 0, 319, 199)
    draw(1, c2, 10, 0, 0, 199, 319, 0)
    loop
        let t = (t + 2) % 240
        move_draw(disc, c1, 7, 20 + t, 140, 70 + t, 175)
        move_draw(box, c2, 4, 230, 20 + t / 8, 300, 60 + t / 8)
        frame
    end
.end
