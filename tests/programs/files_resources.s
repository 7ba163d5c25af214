; Resources of a plain game: one member in the program's pack file, one in
; "data.orn" (an archive made by Debian's zip), one on disk under an
; upper-case extension directory; a pack made for another program is ignored.
; setup: printf '\052\000\000\000' > packed.dat && ornpack dat game.pak --image "$IMAGE" packed.dat && rm packed.dat
; setup: printf '\377\000\000\000' > other.dat && ornpack dat aaa.pak --key 1234 other.dat && rm other.dat
; setup: printf '\007\000\000\000' > zipped.dat && zip -q data.orn zipped.dat && rm zipped.dat
; setup: mkdir DAT && printf '\011\000\000\000' > DAT/ONDISK.DAT
; expect-stderr: builtin system(42) -> 0
; expect-stderr: builtin system(7) -> 0
; expect-stderr: builtin system(9) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-status: 0
.global w[4]

    load("packed.dat", &w[0])
    system(w[0])
    load("sub\\zipped.dat", &w[1])
    system(w[1])
    load("ondisk.dat", &w[2])
    system(w[2])
    system(load("other.dat", &w[3]))   ; only in the other program's pack: not found
    exit(0)
