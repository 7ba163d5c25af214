; A packaged game: the resources archive (written by ornpack) rides inside
; the player's executable and is read through its window; an argument
; reaches the program without replacing its own image.
; setup: printf '\052\000\000\000' > Level.Dat && ornpack zip res.zip dat/level.dat=Level.Dat && rm Level.Dat
; setup: ornpack exe --player "$PLAYER" --image "$IMAGE" --zip res.zip -o game && chmod +x game
; run: ./game extra
; expect-stderr: builtin system(42) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-status: 0
.global w

    load("LEVEL.DAT", &w)      ; found as "dat/level.dat", ignoring case
    system(w)
    system(argc)
    exit(0)
