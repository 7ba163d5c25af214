; FRAME(50) runs a process twice a frame, FRAME(200) every other frame and
; FRAME(300) once every three frames. Each process counts its runs (after
; each yield); the main process, which runs last, reports in frame 7:
; 1 + 2 x 6 half-frame runs, double runs in frames 3, 5, 7, triple in 4, 7.
; expect-status: 0
; expect-stderr: builtin system(13) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(2) -> 0
.global half = 0
.global double = 0
.global triple = 0
.global frames = 0
    runner(&half, 50)
    runner(&double, 200)
    runner(&triple, 300)
    let priority = -10
    loop
        frame
        let frames = frames + 1
        if frames == 6
            system(half)
            system(double)
            system(triple)
            exit(0)
        end
    end
.process runner(counter, percent)
    loop
        frame percent
        load_local counter      ; the counter global's address
        pre_inc
        pop
    end
.end
