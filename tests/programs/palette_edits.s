; Colour edits show at the next frame: set_color folds its arguments,
; roll_palette turns a block (clipped at colour 255), find_color finds the
; results. The default palette's grey ramp is colours 16-31 (16 is black,
; 23 is (29, 29, 29)); colours 250-255 end the skin ramp.
; env: ORNQX_CAPTURE=cap
; expect-status: 0
; expect-stderr: builtin set_color(300, 70, -5, 10) -> 300
; expect-stderr: builtin system(44) -> 0
; expect-stderr: builtin roll_palette(16, 8, 1) -> 16
; expect-stderr: builtin system(16) -> 0
; expect-stderr: builtin system(17) -> 0
; expect-stderr: builtin roll_palette(250, 20, -1) -> 250
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00008.png 44=24,20,40
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00009.png 16=116,116,116 17=0,0,0 18=16,16,16 23=100,100,100
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00010.png 250=252,176,128 254=252,228,212 255=232,160,116 249=208,148,104
.global n = 0
    while n < 7
        frame
        let n += 1
    end
    set_color(300, 70, -5, 10)
    system(find_color(6, 5, 10))
    frame
    roll_palette(16, 8, 1)
    system(find_color(29, 29, 29))
    system(find_color(0, 0, 0))   ; 17 now holds the ramp's black (colour 0 is never chosen)
    frame
    roll_palette(250, 20, -1)
    frame
    exit(0)
