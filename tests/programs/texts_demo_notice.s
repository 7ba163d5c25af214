; An image flagged as a demo shows the demo notice centred on the screen,
; blinking (shown while bit 6 of the clock is clear, hidden while it is set).
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
.flags demo
.global g = 0
.global n = 0
.global i = 0
.global j = 0
    let g = new_map(320, 200, 0, 0, 0)
    frame
    screen_copy(0, 0, g, 0, 0, 320, 200)
    count()
    system(n > 0)
    ; nothing outside the notice's box, 72 x 8 around the centre
    let n = 0
    let i = 0
    while i < 320
        if map_get_pixel(0, g, i, 95) != 0 || map_get_pixel(0, g, i, 104) != 0
            let n = n + 1
        end
        let i = i + 1
    end
    system(n == 0)
    ; a frame painted while the clock is between 64 and 127 hundredths
    while timer[0] < 80
        frame
    end
    screen_copy(0, 0, g, 0, 0, 320, 200)
    count()
    system(n == 0)
    exit(0)

; Counts the pixels that are not 0 in the notice's box.
.function count()
    let n = 0
    let j = 96
    while j < 104
        let i = 124
        while i < 196
            if map_get_pixel(0, g, i, j) != 0
                let n = n + 1
            end
            let i = i + 1
        end
        let j = j + 1
    end
    return n
.end
