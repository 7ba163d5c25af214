; A program test whose expectation is misspelt: the runner must refuse it
; rather than run it with the expectation ignored.
; expect-stauts: 0
    exit(0)
