#!/usr/bin/env python3
"""Real keyboard and mouse events through an SDL2 window under Xvfb, sent
with xdotool: Shift+A held (with the typed capital and the player's own
key repeat), Enter, Ctrl+C, the keypad 8 (no scan code), a click at a
window point (mapped to game pixels at the window's scale of 3), and Alt+X,
which ends the run. Skips (reported to ctest) where Xvfb or xdotool is
absent."""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

# Prints "scan_code, ascii, shift_state" for every frame with a key press,
# the pointer when the left button is first seen held, and 77777 if the
# run was not ended by Alt+X in time.
PROGRAM = """
.global n = 0
.global clicked = 0
    loop
        if scan_code != 0 || ascii != 0
            system(scan_code * 1000000 + ascii * 1000 + shift_state)
        end
        if mouse.left && !clicked
            let clicked = 1
            system(-(mouse.x * 1000 + mouse.y))
        end
        let n += 1
        if n == 600
            system(77777)
        end
        frame
    end
"""


def main():
    a = script_support.arguments()
    script_support.fresh_folder(a.work)
    image = script_support.assemble_text(a.tools_dir, a.work, "keys", PROGRAM)

    for attempt in range(2):
        status = run_once(a, image)
        if status != RETRY:
            return status
        print("the X server went away under the player; trying once more")
    print("FAIL: no X server stayed up for the player")
    return 1


RETRY = "retry"


def run_once(a, image):
    with script_support.desktop(a.work, "real input events are", needs=("xdotool",)) as desk:
        return check_input(a, image, desk)


def check_input(a, image, desk):
    env = desk.environment(ORNQX_SPLASH="0", ORNQX_TRACE="builtins", ORNQX_MAX_FRAMES="900")
    failures = []
    values = []  # the program's system() values, as they arrive
    err_lines = []
    proc = desk.start([a.player, image], env, cwd=a.work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                      text=True)
    try:
        def read_stderr():
            for line in proc.stderr:
                err_lines.append(line.rstrip("\n"))
                if line.startswith("builtin system(") and " -> " in line:
                    values.append(int(line[len("builtin system("):line.index(")")]))

        reader = threading.Thread(target=read_stderr, daemon=True)
        reader.start()

        def xdo(*args):
            desk.xdo(*args, check=True)

        no_video = lambda: any("cannot start video" in line for line in err_lines)
        wid = desk.find_window(give_up=lambda: proc.poll() is not None or no_video())
        if not wid and no_video():
            return RETRY
        if not wid:
            state = "still running" if proc.poll() is None else f"ended with status {proc.returncode}"
            raise RuntimeError(f"the player's window did not appear (the player {state}): " + " | ".join(err_lines[-5:]))

        def send(what, actions, seen, tries=3):
            """Sends the input (focusing the window first) until the program reports it."""
            for _ in range(tries):
                start = len(values)
                try:
                    xdo("windowfocus", "--sync", wid)
                    actions()
                except subprocess.SubprocessError:
                    continue  # the X server was busy: try again
                deadline = time.time() + 3
                while time.time() < deadline:
                    if any(seen(v) for v in values[start:]):
                        return
                    time.sleep(0.05)
            failures.append(f"{what}: not seen; the program reported {values[-12:]}")

        def shift_a():
            xdo("keydown", "shift", "keydown", "a")
            time.sleep(0.6)  # long enough for repeats
            xdo("keyup", "a", "keyup", "shift")

        def press(key):
            return lambda: xdo("key", "--delay", "120", key)

        def click():
            xdo("mousemove", "--window", wid, "301", "151")
            time.sleep(0.2)
            xdo("mousedown", "1")
            time.sleep(0.3)
            xdo("mouseup", "1")

        def alt_x():
            xdo("keydown", "alt", "keydown", "x")
            time.sleep(0.3)
            xdo("keyup", "x", "keyup", "alt")

        # NumLock may be on in the X server: its bit (0x20) is allowed in
        # shift_state, and the keypad 8 then types "8" instead of giving its
        # hardware code 72.
        def key_is(scan, asciis, shift):
            return lambda v: (v > 0 and v // 1000000 == scan and v // 1000 % 1000 in asciis
                              and v % 1000 & ~0x20 == shift)

        shift_a_value = key_is(30, (65,), 2)
        send("Shift+A", shift_a, shift_a_value)
        repeats = sum(1 for v in values if shift_a_value(v))
        if repeats < 2:
            failures.append(f"Shift+A held for 0.6 s: {repeats} presses seen, expected the press and repeats")
        send("Enter", press("Return"), key_is(28, (13,), 0))
        send("Ctrl+C", press("ctrl+c"), key_is(46, (3,), 4))
        send("keypad 8", press("KP_8"), key_is(0, (72, 56), 0))
        send("click at window (301, 151)", click, lambda v: v < 0)
        clicks = [-v for v in values if v < 0]
        if clicks[:1] != [100 * 1000 + 50]:
            failures.append(f"click at window (301, 151): expected game pixel (100, 50), got {clicks}")
        send("Alt+X", alt_x, key_is(45, (45, 120), 8), tries=1)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            failures.append("the player did not end after Alt+X")
    except RuntimeError as e:
        failures.append(str(e))
    finally:
        script_support.stop(proc)
    if 77777 in values:
        failures.append("the run reached its frame limit")
    if proc.returncode != 26:
        failures.append(f"exit status {proc.returncode}, expected 26")
    err = "\n".join(err_lines)
    for f in failures:
        print("FAIL:", f)
    checks = 8
    print(f"{checks - min(len(failures), checks)} passed, {min(len(failures), checks)} failed")
    if failures:
        print("--- stderr (last lines) ---\n" + "\n".join(err.splitlines()[-30:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
