; A mode 7 window: a graphic laid as a floor in perspective and seen from
; a camera process, grass repeating beyond it, trees standing on it, and
; the background's sky above the horizon.
.const SLABS = 11
.const GRASS = 16
.const TREE = 17
.const HORIZON = 80
.const FIELD = 1024
.const TILE = 64

.global field
.global i
.global j

    load_fpg("demo.fpg")
    load_screen("back.map")
    let restore_type = 1
    let dump_type = 1
    ; The floor: a field of grass with a paved road across it.
    let field = new_map(FIELD, FIELD, 0, 0, 0)
    let i = 0
    while i < FIELD / TILE
        let j = 0
        while j < FIELD / TILE
            if j == 7 || j == 8
                map_put(0, field, SLABS, i * TILE + TILE / 2, j * TILE + TILE / 2)
            else
                map_put(0, field, GRASS, i * TILE + TILE / 2, j * TILE + TILE / 2)
            end
            let j += 1
        end
        let i += 1
    end
    start_mode7(0, 0, field, GRASS, 0, HORIZON)
    let m7[0].height = 40
    let m7[0].distance = 32
    let m7[0].camera = camera()
    let i = 0
    while i < 8
        tree(260 + i * 90, 436 - (i % 3) * 12)
        tree(300 + i * 90, 588 + (i % 2) * 12)
        let i += 1
    end
    loop
        frame
    end

.process camera()
    let coord_type = _c_m7
    let x = 40
    let y = 512
    loop
        let x += 4
        frame
    end
.end

.process tree(x, y)
    let coord_type = _c_m7
    let graph = TREE
    let size = 200
    loop
        frame
    end
.end
