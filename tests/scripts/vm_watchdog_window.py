#!/usr/bin/env python3
"""A game stuck in a loop in a real window under Xvfb: the run goes on (the
watchdog is off with a window) until the user asks to stop with Alt+X or
Ctrl+Esc, sent with xdotool; then it ends with status 26 and one line
naming the process and ip. Skips (status 77) where Xvfb or xdotool is
absent."""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

# One frame shown, then a loop that never reaches the next.
PROGRAM = """
.global n
    frame
    system(1)
    loop
        let n += 1
    end
"""

STUCK_LINE = "ornqx: error: the game is stuck in a loop (in process "


def run_once(a, image, keys):
    """Problems seen when the stuck game is asked to stop with `keys`."""
    with script_support.desktop(a.work, "the stuck game in a real window is", needs=("xdotool",)) as desk:
        lines = []
        proc = desk.start([a.player, image], desk.environment(ORNQX_SPLASH="0", ORNQX_TRACE="builtins"),
                          cwd=a.work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        reader = threading.Thread(target=lambda: [lines.append(x.rstrip("\n")) for x in proc.stderr], daemon=True)
        reader.start()
        deadline = time.time() + 60
        while not any(x.startswith("builtin system(1)") for x in lines) and time.time() < deadline:
            if proc.poll() is not None:
                return [f"the player ended before its loop, status {proc.returncode}: {lines[-5:]}"]
            time.sleep(0.1)
        wid = desk.find_window(seconds=20)
        if not wid:
            return ["the player's window did not appear: " + " | ".join(lines[-5:])]
        time.sleep(2.5)  # stuck for longer than the watchdog waits before asking the window
        if proc.poll() is not None:
            return [f"the stuck game ended by itself with status {proc.returncode}"]
        for _ in range(3):
            desk.xdo("windowfocus", "--sync", wid)
            desk.xdo("keydown", keys[0], "keydown", keys[1])
            time.sleep(0.3)
            desk.xdo("keyup", keys[1], "keyup", keys[0])
            try:
                proc.wait(timeout=5)
                break
            except subprocess.TimeoutExpired:
                continue
        if proc.poll() is None:
            return ["the stuck game did not end when asked"]
        reader.join(timeout=5)
        problems = []
        if proc.returncode != 26:
            problems.append(f"exit status {proc.returncode}, expected 26")
        stuck = [x for x in lines if x.startswith(STUCK_LINE)]
        if len(stuck) != 1 or " at ip " not in stuck[0]:
            problems.append(f"expected one line starting {STUCK_LINE!r}, got {lines[-5:]}")
        return problems


def main():
    a = script_support.arguments()
    script_support.fresh_folder(a.work)
    image = script_support.assemble_text(a.tools_dir, a.work, "stuck", PROGRAM)
    failed = 0
    for keys in (("alt", "x"), ("ctrl", "Escape")):
        problems = run_once(a, image, keys)
        for pr in problems:
            print(f"FAIL ({'+'.join(keys)}): {pr}")
        failed += bool(problems)
    print(f"{2 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
