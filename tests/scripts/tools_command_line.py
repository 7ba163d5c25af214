#!/usr/bin/env python3
"""Every tool answers --help and --version on standard output with status
0, and keeps its documented exit statuses: 2 for a bad command line, 1 when
the work fails (here: an input file that does not exist)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
work = script_support.fresh_folder(a.work)
os.chdir(work)

# (tool, arguments, status, text on stdout or None)
cases = [
    ("ornasm", ["--help"], 0, "usage: ornasm SOURCE.s -o IMAGE"),
    ("ornasm", ["--version"], 0, "ornasm (ORNQX 3.01)\nbuild "),
    ("ornasm", [], 2, None),
    ("ornasm", ["--bogus"], 2, None),
    ("ornasm", ["missing.s", "-o", "out.img"], 1, None),
    ("ornpack", ["--help"], 0, "ornpack exe --player PLAYER"),
    ("ornpack", ["--version"], 0, "ornpack (ORNQX 3.01)\nbuild "),
    ("ornpack", [], 2, None),
    ("ornpack", ["bogus"], 2, None),
    ("ornpack", ["zip"], 2, None),
    ("ornpack", ["zip", "out.zip", "missing.txt"], 1, None),
    ("mkres", ["--help"], 0, "usage: mkres COMMAND ARGS..."),
    ("mkres", ["--version"], 0, "mkres (ORNQX 3.01)\nbuild "),
    ("mkres", [], 2, None),
    ("mkres", ["bogus"], 2, None),
    ("mkres", ["map"], 2, None),
    ("mkres", ["fli", "out.fli"], 2, None),
    ("mkres", ["map", "missing.png", "out.map"], 1, None),
]
failures = []
for tool, args, status, text in cases:
    r = subprocess.run([os.path.join(a.tools_dir, tool)] + args, capture_output=True, timeout=60)
    out = r.stdout.decode("latin-1")
    if r.returncode != status or (text is not None and text not in out):
        failures.append(f"{tool} {' '.join(args)}: status {r.returncode} (wanted {status}), stdout {out[:200]!r}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("tools' command lines: all cases pass")
