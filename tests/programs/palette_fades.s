; Fades advance one step per shown frame: the start-up fade-in from black
; (one step already taken when the palette was adopted), a fade to half
; in one step, a fade that brightens red, fade_off and fade_on; `fading`
; is 1 on the frames that stepped. The captured palettes show each step
; (colour 15 is white, colour 4 red (42, 0, 0) in the default palette).
; env: ORNQX_CAPTURE=cap
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(12) -> 0
; expect-stderr: builtin system(9) -> 0
; expect-stderr: builtin system(9) -> 0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00001.png 15=60,60,60 4=0,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00006.png 15=220,220,220 4=136,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00007.png 15=252,252,252 4=168,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00009.png 15=124,124,124 4=40,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00012.png 15=220,220,220 4=136,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00014.png 15=252,252,252 4=200,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00021.png 15=252,252,252 4=252,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00030.png 15=28,28,28 4=0,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00031.png 15=0,0,0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00041.png 15=252,252,252 4=168,0,0
.global n = 0
.global frames = 0
    ; frames 1-7 finish the fade-in; frame 8 no longer steps
    let n = 0
    while n < 7
        frame
        let n += 1
    end
    system(fading)
    frame
    system(fading)
    ; frame 9 fades to half at once
    fade(50, 50, 50, 64)
    frame
    ; red to 200 %, the others back to 100 %: 12 steps for red (32 to -64);
    ; waiting for `fading` to drop takes one frame more than the steps
    fade(200, 100, 100, 8)
    let frames = 0
    while fading || frames == 0
        frame
        let frames += 1
    end
    system(frames - 1)
    ; back to normal at once, then fade_off and fade_on: 8 steps each
    fade(100, 100, 100, 64)
    frame
    fade_off()
    let frames = 0
    while fading || frames == 0
        frame
        let frames += 1
    end
    system(frames)
    fade_on()
    let frames = 0
    while fading || frames == 0
        frame
        let frames += 1
    end
    system(frames)
    exit(0)
