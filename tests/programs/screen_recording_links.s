; Frame recordings replace what lies under their names and never write
; through a symbolic link planted there, whether its target exists or not.
; setup: printf '2 key_down Left Ctrl\n2 key_down Left Alt\n4 key_down 0\n5 key_up 0\n16 key_down 9\n17 key_up 9\n' > keys.txt
; setup: mkdir recordings && printf keep > outside.bmp && ln -s ../outside.bmp recordings/out00006.bmp
; setup: ln -s ../made.bmp recordings/out00008.bmp && printf old > recordings/out00010.bmp
; env: ORNQX_INPUT=keys.txt
; env: ORNQX_MAX_FRAMES=20
; check: test "$(cat outside.bmp)" = keep && test ! -e made.bmp
; check: for f in 06 08 10; do test ! -L recordings/out000$f.bmp && test "$(head -c 2 recordings/out000$f.bmp)" = BM || exit 1; done
    loop
        frame
    end
