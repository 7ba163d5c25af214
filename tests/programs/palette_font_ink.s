; The system font takes the palette's brightest colour as its ink, with a
; dark shadow pixel after each ink pixel: with the default palette that is
; white 15 and black 16 (colour 0, and 1, the font's first ink, are never
; chosen).
; env: ORNQX_CAPTURE=cap
; env: ORNQX_CAPTURE_FRAMES=1
; expect-status: 0
; check: python3 $SOURCE_DIR/palette_png.py cap/frame00001.png --uses 0,15,16 --lacks 1
    write(0, 10, 10, 0, "Ink")
    frame
    exit(0)
