; A view of a one-room world drawn by the frame end into its region, under
; a screen process painted over it: ceiling, far wall and floor rows of the
; room in the region, the sprite on top, and the rest of the screen as it
; was.
; setup: for t in 1:30 2:10 3:20 4:50; do python3 $SOURCE_DIR/solid_png.py 64 64 ${t#*:} t${t%:*}.png; done
; setup: mkres fpg tex.fpg 1=t1.png 2=t2.png 3=t3.png 4=t4.png
; setup: printf 'world sky=4\nsector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3 wall=1 outline 0,0 0,256 256,256 256,0\n' > room.txt && mkres wld room.txt room.wld
; env: ORNQX_CAPTURE=cap
; env: ORNQX_CAPTURE_FRAMES=2
; expect-status: 0
; check: python3 $SOURCE_DIR/paint_pixels.py cap/frame00002.png 100,50=20 100,90=30 100,130=10 140,80=77 136,76=77 20,20=0 245,100=0 100,145=0
.global eye_id
    load_fpg("tex.fpg")
    load_wld("room.wld", 0)
    define_region(1, 40, 20, 200, 120)
    let eye_id = eye()
    let m8[0].height = 32
    start_mode8(eye_id, 0, 1)
    sprite(new_map(10, 10, 5, 5, 77), 140, 80)
    frame
    frame
    exit(0)

; In the middle of the room, looking east at the far wall 128 units away.
.process eye()
    let coord_type = 3
    let height = 48
    let x = 128
    let y = 30080
    loop
        frame
    end
.end

.process sprite(graph, x, y)
    loop
        frame
    end
.end
