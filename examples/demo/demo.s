; The bundled demo. A family of processes at different priorities counts
; frames and ends the run after ten seconds (at 24 frames a second).
.global frames = 0
    set_fps(24, 0)
    counter(1)
    counter(2)
    loop
        let frames = frames + 1
        if frames >= 240
            let_me_alone()
            return
        end
        frame
    end
.process counter(step)
    let priority = step
    loop
        let x = x + step
        frame
    end
.end
