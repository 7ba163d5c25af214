; Sound built-ins from a program over the dummy audio driver: a raw file
; loads and plays, a broken WAV gives -1, the inert CD and song-position
; built-ins, the level clamp of set_volume, ignored and fatal load errors.
; setup: python3 -c "open('raw.pcm','wb').write(bytes(range(256))*40)"
; setup: printf 'RIFF\004\000\000\000WAVEjunk' > broken.wav
; setup: : > empty.ogg && ornpack dat game.pak --image "$IMAGE" empty.ogg && rm empty.ogg
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(-1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(3) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(77) -> 0
; expect-stderr: builtin system(0) -> 0
; expect-stderr: builtin system(15) -> 0
; expect-stderr: builtin system(5) -> 0
; expect-stderr: builtin system(-1) -> 0
; expect-stderr: builtin system(-1) -> 0
; expect-stderr: error 200
; expect-status: 26
.global c

    system(load_pcm("raw.pcm", 0))
    system(load_pcm("broken.wav", 0))
    let c = sound(0, 256, 256)
    system(c)
    system(is_playing_sound(c))
    stop_sound(c)
    system(is_playing_sound(c))
    system(play_cd(3, 1))
    system(is_playing_cd())
    system(set_song_pos(77))
    system(get_song_pos())
    let setup.master = 99
    set_volume()
    system(setup.master)
    system(song(5))
    ignore_error(128)
    ignore_error(167)
    system(load_pcm("nothing.wav", 0))
    system(load_song("nothing.ogg", 0))
    load_song("empty.ogg", 0)
    exit(0)
