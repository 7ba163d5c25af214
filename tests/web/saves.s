; A count kept in count.dat: read at the start where the file exists, shown
; in the middle of the screen, and saved one higher each time S is pressed.
.global count = 0
.global h = 0

    let file_unit_size = 4
    let h = fopen("count.dat", "r")
    if h > 0
        fread(&count, 1, h)
        fclose(h)
    end
    write_int(0, 160, 100, 4, &count)
    loop
        if key(31)
            let count = count + 1
            let h = fopen("count.dat", "w")
            fwrite(&count, 1, h)
            fclose(h)
            while key(31)
                frame
            end
        end
        frame
    end
