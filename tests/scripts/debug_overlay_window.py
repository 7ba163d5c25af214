#!/usr/bin/env python3
"""The debugger over the game in a real window (Xvfb, keys sent with
xdotool): F12 stops the game and opens the console over its picture, a
command typed there runs (its answer also reaches standard output), F12
again lets the game go on, and the frames the game presents (its captures)
never hold the overlay. Skips where Xvfb, xdotool or ImageMagick is absent."""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

PROGRAM = """
.global score = 10
    loop
        let score = score + 1
        frame
    end
"""


def colours(path, crop=None):
    """The number of distinct colours of a picture (or of a part of it)."""
    args = [script_support.CONVERT, path] + (["-crop", crop, "+repage"] if crop else []) + ["-format", "%k", "info:"]
    return int(subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip())


def main():
    a = script_support.arguments()
    script_support.require_imagemagick("the debugger's overlay is")
    work = script_support.fresh_folder(a.work)
    script_support.assemble_text(a.tools_dir, work, "game", PROGRAM)
    with script_support.desktop(work, "the debugger's overlay is", needs=("xdotool",)) as desk:
        lines = []
        failures = check_overlay(desk, a.player, work, lines)
    for f in failures:
        print("FAIL", f)
    if failures:
        print("\n".join(lines[-30:]))
    print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


def check_overlay(desk, player, work, lines):
    """Problems seen with the debugger's overlay; the player's output goes to `lines`."""
    env = desk.environment(ORNQX_SPLASH="0", ORNQX_MAX_FRAMES="40", ORNQX_SCALE="2",
                           ORNQX_CAPTURE=os.path.join(work, "frames"))
    failures = []
    proc = desk.start([player, "--debug", "game.img"], env, cwd=work, stdin=subprocess.PIPE,
                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    threading.Thread(target=lambda: lines.extend(line.rstrip("\n") for line in proc.stdout), daemon=True).start()

    def wait_for(text, seconds=15):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if any(text in line for line in lines):
                return True
            time.sleep(0.05)
        failures.append(f"not shown: {text!r}")
        return False

    xdo = desk.xdo
    wid = desk.find_window(seconds=30, give_up=lambda: proc.poll() is not None)
    if not wid or not wait_for("stopped: before frame 1"):
        failures.append("no window, or the debugger did not stop before the first frame")
        return failures
    xdo("windowfocus", "--sync", wid)
    xdo("key", "--window", wid, "F12")
    time.sleep(0.5)
    xdo("type", "--window", wid, "--delay", "60", "global score")
    xdo("key", "--window", wid, "Return")
    if wait_for("score (1597) = 10"):
        shot = os.path.join(work, "window.png")
        subprocess.run(["import", "-window", wid, shot], env=env, check=True, timeout=20)
        # 320 x 200 at scale 2: the text sits in the lower part, over the game's black.
        if colours(shot, "640x200+0+200") < 2:
            failures.append("the overlay's text is not on screen")
    xdo("key", "--window", wid, "F12")
    wait_for("continuing")
    status = proc.wait(timeout=60)
    if status != 26:
        failures.append(f"exit status {status}, expected 26")
    frames = sorted(os.listdir(os.path.join(work, "frames"))) if os.path.isdir(os.path.join(work, "frames")) else []
    if len(frames) < 30:
        failures.append(f"only {len(frames)} frames captured")
    for name in frames:
        if colours(os.path.join(work, "frames", name)) != 1:
            failures.append(f"{name} holds more than the game's picture")
            break
    return failures


if __name__ == "__main__":
    sys.exit(main())
