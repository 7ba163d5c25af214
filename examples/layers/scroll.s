; A scroll window: two planes, trees on grass in front and the sky
; repeating behind (colour 0 of the front plane shows it), following an
; aeroplane that flies across the front plane as the window's camera.
.const PLANE = 1
.const GRASS = 16
.const SKY = 15
.const TREE = 17
.const CAMERA_FOLLOWS = 0

.global land
.global i

    load_fpg("demo.fpg")
    let land = new_map(1280, 200, 0, 0, 0)
    let i = 0
    while i < 20
        map_put(0, land, GRASS, i * 64 + 32, 176)
        map_put(0, land, TREE, i * 96 + 40, 120)
        let i += 1
    end
    start_scroll(0, 0, land, SKY, 0, CAMERA_FOLLOWS)
    let scroll[0].camera = plane()
    loop
        frame
    end

.process plane()
    let coord_type = _c_scroll
    let graph = PLANE
    let x = 120
    let y = 60
    loop
        let x += 3
        frame
    end
.end
