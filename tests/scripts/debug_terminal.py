#!/usr/bin/env python3
"""The debugger's console on a terminal: lines are edited (Ctrl+A moves to
the start of the line, Backspace takes back a character) and the previous
line comes back with the up arrow. Run on a pseudo-terminal."""
import os
import pty
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
work = script_support.fresh_folder(a.work)
os.chdir(work)
with open("game.s", "w") as f:
    f.write(".global score = 10\n    loop\n        let score = score + 1\n        frame\n    end\n")
script_support.assemble(a.tools_dir, "game.s", "game.img")
env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_") and k != "DISPLAY"}
env.update(SDL_AUDIODRIVER="dummy", ORNQX_VIDEO="headless", ORNQX_MAX_FRAMES="5", TERM="xterm")

leader, follower = pty.openpty()
player = subprocess.Popen([a.player, "--debug", "game.img"], stdin=follower, stdout=follower, stderr=follower,
                          env=env, close_fds=True)
os.close(follower)
seen = b""


def wait_for(text, since=0, seconds=20):
    """Reads the terminal until `text` has appeared past offset `since`;
    False on a timeout."""
    global seen
    deadline = time.time() + seconds
    while text.encode() not in seen[since:] and time.time() < deadline:
        ready, _, _ = select.select([leader], [], [], 0.2)
        if ready:
            try:
                seen += os.read(leader, 4096)
            except OSError:
                break
    return text.encode() in seen[since:]


failures = []
steps = [
    # (what is typed, what must show, why)
    (None, "(ornqx) ", "the prompt"),
    ("s\x01p\r", "1 process", "Ctrl+A moved to the start: 'ps' ran"),
    ("globaz\x7fl score\r", "score (1597) = 10", "Backspace took back the 'z'"),
    ("\x1b[A\r", "score (1597) = 10", "the up arrow brought back the last line"),
    ("quit\r", "quit: the game ends", "quit"),
]
for typed, expected, why in steps:
    mark = len(seen)
    if typed:
        os.write(leader, typed.encode())
    if not wait_for(expected, mark):
        failures.append(f"{why}: {expected!r} not shown")
        break
try:
    status = player.wait(timeout=20)
except subprocess.TimeoutExpired:
    player.kill()
    status = None
wait_for("\0", 0, 0.5)
os.close(leader)
if status != 26:
    failures.append(f"exit status {status}, expected 26")
if failures:
    print("FAIL", "\n".join(failures), "\n--- terminal ---\n", seen.decode(errors="replace")[-2000:])
print(f"{len(steps) + 1 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
