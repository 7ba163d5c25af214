; An FLC animation made by mkres from three pictures, played one frame per
; program frame into the background: the frame numbers, the pixels and the
; colours of the captured frames, then 0 at the end and after end_fli.
; setup: convert -size 6x4 xc:red -fill blue -draw 'point 1,1' PNG8:f1.png
; setup: convert -size 6x4 xc:red -fill blue -draw 'point 2,1' PNG8:f2.png
; setup: convert -size 6x4 xc:lime -fill blue -draw 'point 3,2' PNG8:f3.png
; setup: mkres fli anim.flc f1.png f2.png f3.png
; env: ORNQX_CAPTURE=cap
; env: ORNQX_CAPTURE_FRAMES=21,22,23
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(2) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-status: 0
; check: python3 $SOURCE_DIR/fli_pixels.py cap/frame00021.png f1.png
; check: python3 $SOURCE_DIR/fli_pixels.py cap/frame00022.png f2.png
; check: python3 $SOURCE_DIR/fli_pixels.py cap/frame00023.png f3.png
.global n
    ; the start-up fade settles first: it would cover the animation's colours
    let n = 0
    while n < 20
        frame
        let n = n + 1
    end
    system(start_fli("anim.flc", 0, 0))
    system(frame_fli())
    frame
    system(frame_fli())
    frame
    system(frame_fli())
    frame
    system(frame_fli())
    end_fli()
    system(frame_fli())
    exit(0)
