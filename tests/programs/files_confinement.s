; A game started in its folder cannot reach outside it: removing, creating
; and opening through ".." fail and the files there stay; inside, the same
; built-ins work.
; setup: rm -rf ../files_confinement_outside && mkdir -p ../files_confinement_outside/sub && printf keep > ../files_confinement_outside/keep.txt
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-status: 0
; check: test "$(cat ../files_confinement_outside/keep.txt)" = keep && test -d ../files_confinement_outside/sub && test ! -e ../files_confinement_outside/made
; check: test -d inside/made
    remove("../files_confinement_outside/*")
    mkdir("../files_confinement_outside/made")
    system(fopen("../files_confinement_outside/sub/../keep.txt", "r"))
    system(chdir(".."))
    mkdir("inside/made")
    system(chdir("inside"))
    exit(0)
