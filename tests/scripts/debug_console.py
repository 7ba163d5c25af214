#!/usr/bin/env python3
"""The debugger driven through a pipe: each case feeds a script of commands
to `ornqx --debug` (or to an image whose trace flag asks for it) and checks
that the texts expected appear on standard output in order, that none of
the forbidden ones do, and that the run ends with the status expected.
Bad commands get one line each and the game still runs to its end."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
ornasm = os.path.join(a.tools_dir, "ornasm")
work = script_support.fresh_folder(a.work)
os.chdir(work)
env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_") and k != "DISPLAY"}
env.update(SDL_AUDIODRIVER="dummy", ORNQX_VIDEO="headless", ORNQX_MAX_FRAMES="12")

# A main program that adds 5 to a global every frame and reports it, and
# a process that moves by its private speed.
GAME = """
.global score = 10
.global table[4] = 1, 2, 3, 4
.string title = "hello"
    ship(7)
    loop
bump:
        let score = score + 5
        system(score)
        frame
    end

.process ship(x)
.private speed = 3
@move:
    let x = x + speed
    frame
    jump @move
.end
"""


def assemble(name, source):
    with open(name + ".s", "w") as f:
        f.write(source)
    subprocess.run([ornasm, name + ".s", "-o", name + ".img"], check=True)


assemble("game", GAME)
assemble("bare", GAME)
os.remove("bare.sym")
assemble("damaged", GAME)
with open("damaged.sym", "w") as f:
    f.write("ornqx-symbols 1\nlabel bump notanumber\n")
assemble("traced", ".flags trace\n" + GAME)
# Texts with letters and signs of the code page beyond ASCII.
assemble("accents", """
.string sign = "café ─┐"
show:
    write(0, 1, 2, 3, "naïve ░▒")
    frame
""")

# (name, image, commands, texts in order, texts that must not appear, status)
cases = [
    ("the first stop, the process list and where",
     "game", ["ps", "where", "quit"],
     ["symbols from game.sym", "stopped: before frame 1", "id  type", "alive", "main: process_type 1", "1 process",
      "frame 1, no process running", "quit: the game ends"], [], 26),
    ("a breakpoint on an address, by label, and the process list there",
     "game", ["break bump", "continue", "ps", "continue", "where"],
     ["breakpoint 1: at", "(bump, game.s:8)", "stopped: breakpoint 1 at bump", "process", "(main) at", "(bump, game.s:8): push_const",
      "*", "main", "ship", "alive", "2 processes", "stopped: breakpoint 1 at bump"], [], 26),
    ("a breakpoint on entering a process type",
     "game", ["break process ship", "continue", "where", "delete 1", "continue"],
     ["a process ship (type 2) begins", "stopped: breakpoint 1: a process ship begins",
      "(starting) at", "(ship, game.s:13): process_type 2", "breakpoint 1 deleted", "continuing"], [], 26),
    ("a breakpoint on a built-in, with its arguments, then the calls made",
     "game", ["break builtin system", "continue", "continue", "calls 5"],
     ["built-in system (number", "built-in system(15) is called", "built-in system(20) is called",
      "system(15) -> 0"], ["system(20) -> 0\nframe"], 26),
    ("a watchpoint on a global stops after each write, with the values",
     "game", ["watch score", "continue", "global score", "continue", "breaks"],
     ["watchpoint 1: score (1597), now 10", "written, 10 -> 15", "(main) at", "(bump+7, game.s:9): load_global score",
      "score (1597) = 15", "written, 15 -> 20", "watch    score (1597), hit 2 times"], [], 26),
    ("stepping: instructions, frames, and running to an address",
     "game", ["until bump", "step", "step 2", "frame", "frame 3", "until ship@move", "locals"],
     ["stopped: reached bump", "stopped: stepped", "load_global score", "stopped: stepped", "store_pop",
      "stopped: frame 2 begins", "stopped: frame 5 begins", "stopped: reached ship@move",
      "(ship@move, game.s:16)", "process", "(ship), alive", "x                     19", "private  speed                3"],
     [], 26),
    ("a step counts the instructions of the process stopped in: past its FRAME it stops in its next turn",
     "game", ["until bump", "step 7", "where", "calls 1"],
     ["stopped: reached bump", "stopped: stepped", "(main) at 1732 (bump+12, game.s:11): jump bump",
      "frame 1, process", ": system(15) -> 0"], ["(ship) at"], 26),
    ("memory as words, bytes and text, globals by name and by address",
     "game", ["global table", "global table[2]", "global 1597", "global title", "mem table 4", "bytes title 8",
              "text title", "global mouse.x", "global timer[1]"],
     ["table (1598) = 1 2 3 4", "table[2] (1600) = 3", "score (1597) = 10", 'title (', '= "hello"',
      "1598:           1           2           3           4", "68 65 6c 6c 6f 00", "hello", '"hello"',
      "mouse.x (9) =", "timer[1] (1530) ="], [], 26),
    ("disassembly with the program's names and source lines",
     "game", ["disasm ship 4", "disasm bump 3"],
     ["ship:", "process_type 2    ; game.s:13", "param_count 1", "param_to_local x", "init_private 3", "bump:",
      "push_const 1597    ; game.s:8",
      "load_global score"], [], 26),
    ("set writes globals, array elements and reserved globals; a watchpoint sees it, the game runs on from it",
     "game", ["watch score", "set score = 100", "set table[2]=-7", "global table", "set mouse.x = 33", "global mouse.x",
              "continue"],
     ["watchpoint 1: score (1597), now 10", "score (1597) = 100, was 10", "watchpoint 1: score (1597) written, 10 -> 100",
      "table[2] (1600) = -7, was 3", "table (1598) = 1 2 -7 4", "mouse.x (9) = 33, was", "mouse.x (9) = 33",
      "continuing", "stopped: watchpoint 1: score (1597) written, 100 -> 105"], [], 26),
    ("set writes a process's variables, and the process runs on with them",
     "game", ["until ship@move", "set x = 50", "set speed = 9", "until ship@move", "locals"],
     ["stopped: reached ship@move", ") = 50, was 7", "speed (", ") = 9, was 3", "stopped: reached ship@move",
      "x                     59", "private  speed                9"], [], 26),
    ("a process's status set from the console is seen by the scheduler: frozen it stops moving, alive it goes on",
     "game", ["until ship@move", "set status = 4", "frame 2", "locals 1851", "set 1851.status = 2", "frame 2",
              "global 1851.x", "global 1851.speed", "global 1851.nosuch", "global 77.x"],
     ["status (1855) = 4, was 2", "stopped: frame 3 begins", "x                     10",
      "1851.status (1855) = 2, was 4", "stopped: frame 5 begins", "1851.x (1877) = 16", "1851.speed (1897) = 3",
      "no variable 'nosuch' is known in process 1851", "77 is not a process"], [], 26),
    ("poke writes words, code too, which then runs as written",
     "game", ["poke bump+5 100", "break builtin system", "continue", "continue", "poke table 7 8 9", "global table"],
     ["1 word written at 1725", "built-in system(110) is called", "built-in system(210) is called",
      "3 words written at 1598", "table (1598) = 7 8 9 4"], [], 26),
    ("writes outside memory, of code by name, of texts and of bad values are refused, and nothing changes",
     "game", ["poke 999999999 1", "poke -1 5", "set score = 99999999999", "set bump = 1", "set title = 3", "set x = 1",
              "set = 3", "set score 3", "set 99.x = 1", "poke score", "global score"],
     ["999999999 is outside memory (words 0 to", "): nothing written", "-1 is outside memory",
      "'99999999999' is not a value (a 32-bit number)", "bump is code, not a variable",
      "title is a text, not a number", "no process is running here: give the process of x (ID.x",
      "usage: set NAME = VALUE", "usage: set NAME = VALUE", "99 is not a process", "usage: poke ADDRESS VALUE...",
      "score (1597) = 10"], ["written at"], 26),
    ("texts of the code page read in UTF-8 in the disassembly and the text views",
     "accents", ["disasm show 6", "text sign", "global sign"],
     ['; "naïve ░▒"', '"café ─┐"', '= "café ─┐"'], ["\\x"], 26),
    ("without a symbols file: numbers only, names refused clearly",
     "bare", ["disasm bump", "break 1651", "global score", "break process ship"],
     ["no symbols file bare.sym", "no name 'bump' is known (there is no symbols file): give a number",
      "breakpoint 1: at 1651", "no name 'score' is known", "no process is named 'ship' (there is no symbols file)"],
     ["load_global score"], 26),
    ("a damaged symbols file is refused, and the game runs all the same",
     "damaged", ["ps", "continue"],
     ["the symbols file damaged.sym is not used: line 2: bad numbers for a label", "1 process", "continuing"], [], 26),
    ("the image's trace flag opens the debugger without --debug",
     "traced", ["where"],
     ["ornqx debugger", "stopped: before frame 1", "the debugger's input ended: the game runs on"], [], 26),
    ("bad commands get one line each and never stop the player",
     "game", ["bogus", "break", "break builtin nosuch", "break process", "mem -5", "mem 999999999 4", "mem table x",
              "bytes 999999999", "text 999999999", "locals", "locals 5", "locals abc", "delete 42", "delete",
              "watch 999999", "watch ship", "step 0", "frame -1", "until nowhere", "disasm 999999999",
              "global table[x]", "help nosuch", "help step", "continue"],
     ["unknown command 'bogus' (help lists the commands)", "usage: break ADDRESS",
      "no built-in is named 'nosuch'", "usage: break process NAME", "-5 is outside memory",
      "999999999 is outside memory", "'x' is not a count", "byte 3999999996 is outside memory",
      "999999999 is outside memory", "no process is running here", "5 is not a process",
      "'abc' is not a process id", "no breakpoint is numbered '42'", "usage: delete NUMBER|all",
      "only globals can be watched", "ship is code, not a global", "'0' is not a count", "'-1' is not a count",
      "no name 'nowhere' is known", "999999999 is outside memory", "is not an address (NAME[NUMBER])",
      "no command is named 'nosuch'", "step [N]  (short: s)", "continuing"], [], 26),
]

failures = []
for name, image, commands, expected, forbidden, status in cases:
    run = subprocess.run([a.player, "--debug", image + ".img"], input="\n".join(commands) + "\n", env=env,
                         capture_output=True, encoding="utf-8", errors="replace", timeout=60)
    out = run.stdout
    problems = []
    if run.returncode != status:
        problems.append(f"exit status {run.returncode}, expected {status}")
    at = 0
    for text in expected:
        found = out.find(text, at)
        if found < 0:
            problems.append(f"missing (in order): {text!r}")
        else:
            at = found + len(text)
    problems += [f"unexpected: {t!r}" for t in forbidden if t in out]
    if "runtime error" in run.stderr or "Sanitizer" in run.stderr:
        problems.append("stderr: " + run.stderr[-400:])
    if problems:
        failures.append(f"{name}:\n    " + "\n    ".join(problems) + "\n--- stdout ---\n" + out[-3000:])

for f in failures:
    print("FAIL", f)
print(f"{len(cases) - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
