#!/usr/bin/env python3
"""A window scale asked for that does not fit the display (1280 x 1024
here) is cut to the largest that fits, with one warning; one that fits is
taken silently."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
work = script_support.fresh_folder(a.work)
image = script_support.assemble_text(a.tools_dir, work, "idle", "    loop\n        frame\n    end\n")
W = "ornqx: warning: window scale "
# (asked scale, given as, warning wanted or None)
cases = [
    (["--scale", "16"], {}, W + "16 does not fit the display; using 4"),
    ([], {"ORNQX_SCALE": "9"}, W + "9 does not fit the display; using 4"),
    (["--scale", "5"], {}, W + "5 does not fit the display; using 4"),
    (["--scale", "4"], {}, None),
    (["--scale", "2"], {}, None),
]
failures = []
with script_support.desktop(work, "the window scale against the display is") as desk:
    for args, variables, warning in cases:
        r = subprocess.run([a.player, "--no-splash", "--max-frames", "3"] + args + [image],
                           env=desk.environment(**variables), capture_output=True, timeout=60)
        lines = [l for l in r.stderr.decode("latin-1").splitlines() if l.startswith(W)]
        if r.returncode != 26 or lines != ([warning] if warning else []):
            failures.append(f"{args} {variables}: status {r.returncode}, warnings {lines!r}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("window scale: all cases pass")
