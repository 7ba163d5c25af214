; Regions and mode changes seen from a program: define_region results (an
; empty region is accepted), a mode from the list, one that is not in it, and a code without a size,
; which keeps the mode and says so. The captured frames show the sizes.
; env: ORNQX_CAPTURE=cap
; expect-status: 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin define_region(1, 0, 0, 0, 0) -> 1
; expect-stderr: set_mode(5): no screen of 0 x 5; staying at 640 x 480
; check: python3 -c "import struct,sys; s=lambda f: struct.unpack('>II', open(f,'rb').read()[16:24]); sys.exit(0 if (s('cap/frame00001.png'), s('cap/frame00002.png'), s('cap/frame00003.png')) == ((320,240),(640,480),(640,480)) else 1)"
    system(define_region(3, -10, -10, 50, 50))
    system(define_region(1, 0, 0, 0, 0))
    set_mode(320240)
    frame
    set_mode(640480)
    frame
    set_mode(5)
    frame
    exit(0)
