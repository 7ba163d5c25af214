#!/usr/bin/env python3
"""Start-up failures say in plain words what is wrong with which file: one
line on standard error, status 26, and no run of the program."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
work = script_support.fresh_folder(a.work)
os.chdir(work)
env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_")}
env.update(ORNQX_VIDEO="headless", SDL_AUDIODRIVER="dummy")

os.makedirs("folder.img")
open("empty.img", "wb").close()
with open("notes.img", "w") as f:
    f.write("these are notes, not a program\n")
with open("locked.img", "wb") as f:
    f.write(b"\0" * 700)
os.chmod("locked.img", 0)
can_lock = os.geteuid() != 0  # root reads every file whatever its mode

cases = [
    ("missing file", "missing.img", "ornqx: cannot open the program image missing.img: No such file or directory"),
    ("path through a file", "notes.img/game.img",
     "ornqx: cannot open the program image notes.img/game.img: Not a directory"),
    ("folder", "folder.img", "ornqx: the program image folder.img is a directory"),
    ("empty file", "empty.img", "ornqx: empty.img is not an ornqx program image (the file is empty)"),
    ("text file", "notes.img", "ornqx: notes.img is not an ornqx program image (unknown stub, selector 0x65)"),
]
if can_lock:
    cases.append(("unreadable file", "locked.img", "ornqx: cannot open the program image locked.img: Permission denied"))
failures = []
for name, image, message in cases:
    r = subprocess.run([a.player, image], env=env, capture_output=True, timeout=60)
    lines = r.stderr.decode("latin-1").strip().splitlines()
    if r.returncode != 26 or lines != [message]:
        failures.append(f"{name}: status {r.returncode}, stderr {lines!r}, wanted {message!r}")
# No sound device (ALSA without a card): one line, then the run goes on
# silent; none of the sound library's own complaints.
with open("quiet.s", "w") as f:
    f.write("    system(5)\n    exit(0)\n")
script_support.assemble(a.tools_dir, "quiet.s", "quiet.img")
r = subprocess.run([a.player, "quiet.img"], env=dict(env, SDL_AUDIODRIVER="alsa", ORNQX_TRACE="builtins"),
                   capture_output=True, timeout=60)
lines = r.stderr.decode("latin-1").strip().splitlines()
if r.returncode != 0 or len(lines) != 2 or not lines[0].startswith("Unable to initialize audio: ") \
        or lines[1] != "builtin system(5) -> 0":
    failures.append(f"no sound device: status {r.returncode}, stderr {lines!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("start-up messages: all cases pass" + ("" if can_lock else " (unreadable file not tried as root)"))
