; Many processes, each adding 1 to a local and waiting a frame. The
; benchmark writes how many into `processes` (the first program global,
; word 1597) before the first frame.
.max_processes 50010
.global processes = 1000
.global i = 0
    while i < processes
        adder()
        let i = i + 1
    end
    loop
        frame
    end

.process adder()
    loop
        let x = x + 1
        frame
    end
.end
