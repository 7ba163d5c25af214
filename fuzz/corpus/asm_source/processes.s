; a process, a function, structured statements, texts and data
.const SPEED = 3
.global score = 0
.global names[] = "one", "two"
.string title[16] = "Café ½"
.local energy = 10

    ship(160, 100)
    loop
        if key(_esc)
            break
        elif (shift_state & _alt_bit) != 0
            let score += add(1, 2)
        end
        frame
    end
    return

.process ship(x, y)
    .private dx = SPEED
    .private tries[3]
    while energy > 0
        x += dx
        energy -= 1
        frame 50
    end
.end

.function add(a, b)
    return a * 10 + b
.end
