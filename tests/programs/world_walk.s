; A level built with mkres wld: a mode 8 process stands in the west room,
; walks east through the opening into the east room and stops at its far
; wall, which its slots report; moved by its program outside every room,
; it is killed at the frame end and error 156 follows the frame.
; setup: printf 'sector west floor=0 ceiling=128 outline 0,0 0,256 256,256 256,0\nsector east floor=8 ceiling=128 outline 256,0 256,256 512,256 512,0\n' > two.txt && mkres wld two.txt two.wld
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(486) -> 0
; expect-stderr: builtin system(5) -> 0
; expect-stderr: builtin system(8) -> 0
; expect-stderr: error 156
; reject-stderr: builtin system(99)
; expect-status: 26
.global who
    load_wld("two.wld", 0)
    let who = walker(100, 30080)
    frame
    system(who.m8_sector)
    frame
    system(who.m8_sector)
    system(who.x)
    system(who.m8_wall)
    system(who.z)
    let who.x = 5000
    frame
    system(99)

.process walker(x, y)
    let coord_type = 3
    let radius = 16
    let height = 32
    frame
    advance(500)
    loop
        frame
    end
.end
