#!/usr/bin/env python3
"""Runs the bundled demo in a real SDL2 window under Xvfb and checks that
the window shows its walkable level (brick walls above a stone floor, the
plank ceiling above them) and that holding the Up arrow walks into it (the
picture changes). Skips (reported to ctest) where Xvfb, ImageMagick or
xdotool is absent."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402
from screen_window import poll  # noqa: E402

# The window at the default scale of 3 sits at (160, 212) of the 1280 x 1024 screen.
WINDOW_X, WINDOW_Y, SCALE = 160, 212, 3


def main():
    a = script_support.arguments()
    script_support.require_imagemagick("the demo's window is")
    demo = os.path.join(os.path.dirname(os.path.abspath(a.player)), "examples")
    if not os.path.exists(os.path.join(demo, "demo.img")):
        print(f"FAIL: the demo is not built in {demo}")
        return 1
    script_support.fresh_folder(a.work)
    with script_support.desktop(a.work, "the demo's window is", needs=("xdotool", "import")) as desk:
        failures = check_demo(a, desk, demo)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def check_demo(a, desk, demo):
    failures = []
    desk.start([os.path.abspath(a.player), "demo.img"], desk.environment(ORNQX_SPLASH="0"), cwd=demo,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shots = [0]

    def shot():
        shots[0] += 1
        return desk.screenshot(os.path.join(a.work, f"shot{shots[0]}.png"))

    def pixel(path, gx, gy):
        """The colour shown for game pixel (gx, gy)."""
        return script_support.pixel(path, WINDOW_X + gx * SCALE + 1, WINDOW_Y + gy * SCALE + 1)

    def grey(c):
        return max(c) - min(c) <= 24 and max(c) > 40

    def warm(c):
        return c[0] > c[2] + 30

    last = {}

    def level_shown():
        path = shot()
        last["path"] = path
        floor = [pixel(path, x, 170) for x in (40, 120, 200, 280)]
        walls = [pixel(path, x, 95) for x in (30, 290)]
        if all(grey(c) for c in floor) and all(warm(c) for c in walls):
            return None
        return f"the level does not show: floor {floor}, walls {walls} ({path})"
    complaint = poll(level_shown, 20)
    if complaint:
        return [complaint]
    before = last["path"]
    desk.xdo("mousemove", str(WINDOW_X + 480), str(WINDOW_Y + 300))
    desk.xdo("keydown", "Up")
    time.sleep(1.5)
    desk.xdo("keyup", "Up")
    after = shot()
    diff = subprocess.run(["compare", "-metric", "AE", before, after, "null:"], capture_output=True, text=True)
    changed = int(float(diff.stderr.split()[0])) if diff.stderr.split() else 0
    if changed < 10000:
        failures.append(f"holding Up changed only {changed} screen pixels ({before}, {after})")
    return failures


if __name__ == "__main__":
    sys.exit(main())
