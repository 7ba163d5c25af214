; The smallest program: one frame, then the end.
    frame
    exit(0)
