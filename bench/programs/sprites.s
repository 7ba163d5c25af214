; Sprites (32 x 32 discs) moving over a background, each bouncing off the
; screen's edges: plain, or at size 150 turning a little every frame. The
; benchmark writes the first program globals (words 1597 on) before the
; first frame: how many sprites, whether transformed, the screen mode and
; its size.
.global sprites = 1000
.global transformed = 0
.global mode = 640480
.global screen_w = 640
.global screen_h = 480
.global disc = 0
.global back = 0
.global i = 0
.global px = 0
.global py = 0
    set_mode(mode)
    let disc = new_map(32, 32, 16, 16, 0)
    let py = 0
    while py < 32
        let px = 0
        while px < 32
            if 1024 >= (2 * px - 31) * (2 * px - 31) + (2 * py - 31) * (2 * py - 31)
                map_put_pixel(0, disc, px, py, 1 + (px * 7 + py * 13) % 254)
            end
            let px = px + 1
        end
        let py = py + 1
    end
    let back = new_map(screen_w, screen_h, 0, 0, 3)
    put_screen(0, back)
    let i = 0
    while i < sprites
        mover(i, i % 5 + 1, i % 3 + 1)
        let i = i + 1
    end
    loop
        frame
    end

.process mover(k, dx, dy)
    let graph = disc
    let x = k * 37 % screen_w
    let y = k * 91 % screen_h
    if transformed
        let size = 150
    end
    loop
        let x = x + dx
        if x < 0 || x >= screen_w
            let dx = -dx
            let x = x + dx * 2
        end
        let y = y + dy
        if y < 0 || y >= screen_h
            let dy = -dy
            let y = y + dy * 2
        end
        if transformed
            let angle = angle + 5000
        end
        frame
    end
.end
