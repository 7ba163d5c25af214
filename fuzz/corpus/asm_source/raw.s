.raw
.org 1597
.word 1, 2, 0x7fffffff
.zero 3
.stringz "☺"
