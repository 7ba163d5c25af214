; A font made by mkres from a TrueType font, a text graphic made from it,
; and the graphic saved as MAP and PCX files.
; setup: mkres fnt-ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 10 small.fnt --ink 15
; expect-status: 0
; expect-stderr: builtin load_fnt(
; expect-stderr: -> 1
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(15) -> 0
; expect-stderr: builtin save_map(0, 1000,
; expect-stderr: builtin save_pcx(0, 1000,
; check: python3 -c "import os,sys; w=open('out.map','rb').read(); sys.exit(not (len(w) > 1394 and w[:3] == b'map' and len(w) == 1394 + (w[8] | w[9] << 8) * (w[10] | w[11] << 8)))"
; check: python3 -c "import sys; d=open('out.pcx','rb').read(); sys.exit(not (d[0] == 10 and d[-769] == 12))"
.global code = 0
.global n = 0
.global i = 0
    load_fnt("small.fnt")
    let code = write_in_map(1, "I", 0)
    system(code == 1000)
    ; the capital I is a column of ink somewhere in the first columns
    let n = 0
    let i = 0
    while i < 6
        if map_get_pixel(0, code, i, 5) == 15
            let n = 15
        end
        let i = i + 1
    end
    system(n)
    save_map(0, code, "out.map")
    save_pcx(0, code, "out.pcx")
    unload_fnt(1)
    exit(0)
