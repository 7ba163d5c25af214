; Texts and drawings on the composed screen: a live write_int, a solid
; filled box and a line, read back from the next frame's working screen
; with screen_copy and map_get_pixel.
; expect-status: 0
; expect-stderr: builtin system(77) -> 0
; expect-stderr: builtin system(77) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(88) -> 0
; expect-stderr: builtin system(88) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
.global counter = 0
.global g = 0
.global n = 0
.global i = 0
.global j = 0
    let g = new_map(320, 200, 0, 0, 0)
    write_int(0, 0, 0, 0, &counter)
    draw(3, 77, 15, 0, 109, 104, 100, 100)
    draw(1, 88, 15, 0, 0, 150, 5, 152)
    let counter = -45
    frame
    screen_copy(0, 0, g, 0, 0, 320, 200)
    system(map_get_pixel(0, g, 100, 100))
    system(map_get_pixel(0, g, 109, 104))
    system(map_get_pixel(0, g, 110, 104))
    system(map_get_pixel(0, g, 2, 151))
    system(map_get_pixel(0, g, 5, 152))
    ; "-45" in the 6 x 8 system font covers columns 0..17 of rows 0..7.
    let n = 0
    let j = 0
    while j < 8
        let i = 0
        while i < 18
            if map_get_pixel(0, g, i, j) != 0
                let n = n + 1
            end
            let i = i + 1
        end
        let j = j + 1
    end
    system(n > 0)
    ; nothing beyond the text's box
    let n = 0
    let i = 18
    while i < 60
        if map_get_pixel(0, g, i, 3) != 0
            let n = n + 1
        end
        let i = i + 1
    end
    system(n == 0)
    ; deleting the drawings clears them from the next frame
    delete_draw(-1)
    delete_text(0)
    frame
    frame
    screen_copy(0, 0, g, 0, 0, 320, 200)
    system(map_get_pixel(0, g, 100, 100) == 0)
    exit(0)
