; The bundled demo. It starts in a walkable level drawn by the sector
; engine: a hall of bricks with lamps, three steps up to a terrace under
; the sky where a translucent orb floats, and a fence looking onto a yard
; with trees, all in a light mist, with a rear view in the top-left corner.
; The arrow keys walk, Page Up and Page Down look up and down, and the
; space bar switches to the sprite show and back: aeroplanes flying both
; ways (mirrored when they turn, one upside down), balls bouncing and
; growing, stars spinning, and a translucent glow drifting over them all,
; on a loaded background. Texts (a title, a live frame counter and a
; blinking notice), translucent vector shapes and the mouse pointer are
; painted above both.
;
; Graphics of demo.fpg: 1 aeroplane, 2 ball, 3 star, 4 glow, 5 pointer,
; and the level's 10 bricks, 11 stone slabs, 12 planks, 13 step faces,
; 14 fence, 15 sky, 16 grass, 17 tree, 18 lamp; back.map is the
; background; demo.wld is the level, built from level.txt by mkres wld.

.const PLANE = 1
.const BALL = 2
.const STAR = 3
.const GLOW = 4
.const POINTER = 5
.const TREE = 17
.const LAMP = 18

; Key codes (the keyboard's scan codes) and signals.
.const KEY_SPACE = 57
.const KEY_UP = 72
.const KEY_DOWN = 80
.const KEY_LEFT = 75
.const KEY_RIGHT = 77
.const KEY_PAGE_UP = 73
.const KEY_PAGE_DOWN = 81
.const S_WAKE_UP = 1
.const S_SLEEP = 2

; Regions: 0 is the whole screen (the level), 1 the rear view.
.const REAR_REGION = 1

.global frames = 0
.global in_level = 1
.global walker_id = 0
.global rear_id = 0

.set mouse.z = -1000
.set mouse.graph = POINTER
.set mouse.size = 100

    .private space_was_down = 0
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
    show_sprites(S_SLEEP)
    ; The level: its textures are in file 0 (demo.fpg); a soft blue-grey
    ; mist from 64 units on.
    load_wld("demo.wld", 0)
    set_env_color(35, 40, 50)
    set_fog(64, 160)
    let walker_id = walker()
    let rear_id = rear_view()
    prop(2, LAMP)
    prop(3, LAMP)
    prop(4, TREE)
    prop(5, TREE)
    prop(7, TREE)
    orb()
    define_region(REAR_REGION, 8, 14, 96, 60)
    let m8[0].height = 32
    let m8[1].height = 32
    show_level()
    ; The text layer: centred title, a counter that shows the live value of
    ; `frames` every frame, and a notice that comes and goes.
    write(0, 160, 3, 1, "ORNQX DEMO")
    write(0, 4, 190, 0, "FRAME")
    write_int(0, 40, 190, 0, &frames)
    write(0, 160, 182, 1, "ARROWS WALK - SPACE SWITCHES")
    notice()
    shapes()
    loop
        let frames = frames + 1
        ; One switch per press of the space bar.
        if key(KEY_SPACE)
            if space_was_down == 0
                if in_level
                    let in_level = 0
                    stop_mode8(0)
                    stop_mode8(1)
                    signal(walker.type, S_SLEEP)
                    show_sprites(S_WAKE_UP)
                else
                    let in_level = 1
                    show_sprites(S_SLEEP)
                    signal(walker.type, S_WAKE_UP)
                    show_level()
                end
            end
            let space_was_down = 1
        else
            let space_was_down = 0
        end
        frame
    end

; The level's two views: the walker's eyes over the whole screen, and what
; lies behind it in the corner.
.function show_level()
    start_mode8(walker_id, 0, 0)
    start_mode8(rear_id, 1, REAR_REGION)
.end

; Puts the sprite show to sleep (hidden and still) or wakes it up.
.function show_sprites(how)
    signal(plane.type, how)
    signal(ball.type, how)
    signal(spinner.type, how)
    signal(glow.type, how)
.end

; The one who walks the level: the arrow keys turn it and move it (it
; slides along walls and climbs the steps by itself); Page Up and Page Down
; tilt the view.
.process walker()
    let coord_type = 3
    let height = 48
    let radius = 12
    let m8_step = 20
    go_to_flag(1)
    loop
        if key(KEY_LEFT)
            let angle = angle + 5000
        end
        if key(KEY_RIGHT)
            let angle = angle - 5000
        end
        if key(KEY_UP)
            advance(6)
        end
        if key(KEY_DOWN)
            advance(-4)
        end
        if key(KEY_PAGE_UP) && m8[0].pitch < 120
            let m8[0].pitch = m8[0].pitch + 4
        end
        if key(KEY_PAGE_DOWN) && m8[0].pitch > -120
            let m8[0].pitch = m8[0].pitch - 4
        end
        frame
    end
.end

; The rear view's eye: where the walker stands, looking the other way.
.process rear_view()
    let coord_type = 3
    let height = 48
    go_to_flag(1)
    loop
        let x = walker_id.x
        let y = walker_id.y
        let angle = walker_id.angle + 180000
        frame
    end
.end

; A lamp or a tree standing at a marked spot of the level.
.process prop(spot, graph)
    let coord_type = 3
    let height = 64
    go_to_flag(spot)
    loop
        frame
    end
.end

; A glow floating up and down over the terrace, drawn translucent.
.process orb()
    .private dz = 1
    let coord_type = 3
    let graph = GLOW
    let flags = 4
    let height = 48
    let z = 100
    go_to_flag(6)
    loop
        let z = z + dz
        if z > 140 || z < 80
            let dz = -dz
        end
        frame
    end
.end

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
