; The dump's hot keys through scripted input: Control+Alt+P writes a
; snapshot, Control+Alt+0 starts frame recording (every second frame at
; 24 frames a second, from the sixth), Control+Alt+9 stops it.
; setup: printf '2 key_down Left Ctrl\n2 key_down Left Alt\n2 key_down p\n3 key_up p\n4 key_down 0\n5 key_up 0\n22 key_down 9\n23 key_up 9\n23 key_up Left Alt\n23 key_up Left Ctrl\n' > keys.txt
; env: ORNQX_INPUT=keys.txt
; env: ORNQX_MAX_FRAMES=40
; check: python3 -c "import sys; d=open('SNAP0000.PCX','rb').read(); sys.exit(0 if d[:4]==bytes([10,5,1,8]) and d[8:12]==bytes([63,1,199,0]) and d[-769]==12 else 1)"
; check: test ! -e SNAP0001.PCX
; check: test "$(ls recordings | tr '\n' ' ')" = "out00006.bmp out00008.bmp out00010.bmp out00012.bmp out00014.bmp out00016.bmp out00018.bmp "
; check: python3 -c "import sys; sys.exit(0 if open('recordings/out00006.bmp','rb').read(2)==b'BM' else 1)"
    loop
        frame
    end
