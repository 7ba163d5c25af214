; A scroll process that stops the only window showing it finishes its turn
; and is gone by the next frame.
; expect-status: 0
; expect-stderr: builtin system(11) -> 0
; expect-stderr: builtin system(22) -> 0
; expect-stderr: builtin system(0) -> 0
; reject-stderr: builtin system(33) -> 0
.global walker_id
    start_scroll(0, 0, new_map(400, 300, 0, 0, 3), 0, 0, 0)
    let walker_id = walker()
    frame
    frame
    system(walker_id.status)
    exit(0)

.process walker()
    let coord_type = 1
    system(11)
    stop_scroll(0)
    system(22)
    frame
    system(33)
.end
