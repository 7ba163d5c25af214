; A game's own data files: a table written and read back through handles,
; a memory block filled by load and scrambled twice, whole-block saves into
; an extension directory the program makes, and compression of a save.
; expect-stdout: Trying scores.dat,wb
; expect-stdout: Found it scores.dat
; expect-stdout: Trying scores.dat,rb
; expect-stdout: Found it scores.dat
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(10) -> 0
; expect-stderr: builtin system(10) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(4444) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-stderr: builtin system(1234) -> 0
; expect-stderr: builtin system(1) -> 0
; expect-status: 7
; check: cmp scores.dat sav/level.sav
; check: head -c 4000 /dev/zero > zeros && python3 "$SOURCE_DIR/../data/files/zx_check.py" sav/big.sav zeros
.global table[10] = 1111, 2222, 3333, 4444, 5555, 6666, 7777, 8888, 9999, 1234
.global back[10]
.global big[1000]
.global h
.global block

    let file_unit_size = 4
    let h = fopen("scores.dat", "w")
    system(h)                                  ; the first handle: 1
    system(fwrite(&table, 10, h))              ; 1
    system(ftell(h))                           ; 10 units of 4 bytes
    fclose(h)
    let h = fopen("scores.dat", "r")
    system(filelength(h))                      ; 10
    system(fread(&back, 10, h))                ; 1
    fclose(h)
    system(back[3])                            ; 4444

    let block = malloc(10)
    system(block & 1)                          ; blocks start at odd words
    load("scores.dat", block)
    encode(block, 10, "key")
    encode(block, 10, "key")
    load_global block
    add_const 9
    load_word
    call_builtin_drop system                   ; 1234, read from the block

    ; Saves go into the extension's directory once it exists.
    mkdir("sav/")
    let file_unit_size = 1
    save("games\\level.sav", &table, 40)
    save("big.sav", &big, 4000)
    system(compress_file("sav/big.sav"))       ; 1, and the file is now compressed
    exit(7)
