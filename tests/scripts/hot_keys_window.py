#!/usr/bin/env python3
"""The player's own hot keys in a real window under Xvfb, sent with
xdotool: Pause stops the frame count and the game's timers until it is
pressed again, without the stuck-loop watchdog taking the pause for a
stuck game; Alt+F11 held runs frames faster than their pace; Ctrl+Alt+S
writes the picture as snapNNNN.png, never over a file that exists, and it
reads back as what the window shows. Frames are compared in counts with
wide margins, not timed. Skips (reported to ctest) where Xvfb, xdotool or
ImageMagick is absent."""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

# Ten frames a second; every frame reports its number and, as a negative
# number, timer 0 (hundredths of a second of game time), after a loop long
# enough for the stuck-loop watchdog to look at the frame (the run has a
# watchdog of one second, which a pause longer than that must not set off).
PROGRAM = """
.global n = 0
.global i = 0
    set_fps(10, 0)
    set_color(0, 0, 63, 0)      ; the whole empty screen green
    loop
        let n += 1
        let i = 0
        while i < 100000
            let i += 1
        end
        system(n)
        system(-1 - timer[0])
        frame
    end
"""


class Run:
    """The player running the program on the desktop, its reports gathered as they come."""

    def __init__(self, a, image, desk):
        self.frames = []  # (arrival time, frame number)
        self.timers = []  # timer 0 at each frame
        env = desk.environment(XDG_CONFIG_HOME=os.path.join(a.work, "no-config"))
        self.proc = desk.start([a.player, "--no-splash", "--watchdog", "1", "--trace", "builtins", image], env,
                               cwd=a.work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            if line.startswith("builtin system(") and " -> " in line:
                v = int(line[len("builtin system("):line.index(")")])
                if v > 0:
                    self.frames.append((time.time(), v))
                else:
                    self.timers.append(-1 - v)

    def last(self):
        return self.frames[-1][1] if self.frames else 0

    def wait_frames(self, count, timeout=30):
        deadline = time.time() + timeout
        while self.last() < count and time.time() < deadline and self.proc.poll() is None:
            time.sleep(0.05)
        return self.last() >= count


def main():
    a = script_support.arguments()
    script_support.require_imagemagick("the hot keys are")
    script_support.fresh_folder(a.work)
    image = script_support.assemble_text(a.tools_dir, a.work, "count", PROGRAM)
    # A file already under the first name: the snapshot must take the next.
    with open(os.path.join(a.work, "snap0000.png"), "wb") as f:
        f.write(b"not mine")
    with script_support.desktop(a.work, "the hot keys are", needs=("xdotool",)) as desk:
        failures = check_hot_keys(a, image, desk)
    for f in failures:
        print("FAIL:", f)
    print("hot keys: " + ("all checks pass" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


def check_hot_keys(a, image, desk):
    failures = []
    run = Run(a, image, desk)
    xdo = desk.xdo
    try:
        if not run.wait_frames(3):
            raise RuntimeError(f"the program did not start (status {run.proc.poll()})")
        wid = desk.find_window(seconds=10)
        if not wid:
            raise RuntimeError("the player's window did not appear")
        xdo("windowfocus", "--sync", wid)

        # Pause: the frame count stands still for a second and a half, and
        # the game's clock does not count the pause.
        xdo("key", "Pause")
        time.sleep(0.5)  # the press reaches the player; a frame may still finish
        at_pause = run.last()
        timer_at_pause = run.timers[-1]
        time.sleep(1.5)
        if run.last() != at_pause:
            failures.append(f"paused: frames went on from {at_pause} to {run.last()}")
        xdo("key", "Pause")
        if not run.wait_frames(at_pause + 3, 10):
            failures.append(f"the second Pause did not end the pause (frame {run.last()})")
        else:
            # Across the pause the timer moved on by about one frame (10),
            # not by the two seconds (200) that passed.
            i = at_pause  # timers[i] belongs to frame i + 1, the first after the pause
            step = run.timers[i] - timer_at_pause if i < len(run.timers) else None
            if step is None or step > 60:
                failures.append(f"timer 0 moved on by {step} hundredths across the pause")

        # Fast-forward: held for a second and a half, more than twice the 15
        # frames that ten a second would give (a sanitized build runs the
        # program's loop slowly: several hundred in a release build).
        before = run.last()
        xdo("keydown", "alt", "keydown", "F11")
        time.sleep(1.5)
        xdo("keyup", "F11", "keyup", "alt")
        held = run.last() - before
        print(f"fast-forward: {held} frames in 1.5 s held")
        if held <= 30:
            failures.append(f"fast-forward held 1.5 s ran {held} frames, expected more than twice 15")
        # Let go, the pace comes back: about 10 a second again.
        time.sleep(0.3)
        after = run.last()
        time.sleep(1.5)
        paced = run.last() - after
        print(f"paced again: {paced} frames in 1.5 s")
        if paced > 40:
            failures.append(f"after fast-forward 1.5 s ran {paced} frames, expected about 15")

        # PNG snapshot: snap0000.png exists, so snap0001.png; it reads back green.
        xdo("key", "ctrl+alt+s")
        shot = os.path.join(a.work, "snap0001.png")
        deadline = time.time() + 10
        while not os.path.exists(shot) and time.time() < deadline:
            time.sleep(0.1)
        if not os.path.exists(shot):
            failures.append("Ctrl+Alt+S wrote no snap0001.png")
        else:
            time.sleep(0.3)  # written whole
            size = subprocess.run([script_support.CONVERT, shot, "-format", "%wx%h", "info:"],
                                  capture_output=True, text=True).stdout
            colour = script_support.pixel(shot, 100, 100)
            if size != "320x200" or tuple(colour) != (0, 252, 0):
                failures.append(f"snap0001.png is {size!r} with pixel {tuple(colour)}, expected 320x200 green")
        with open(os.path.join(a.work, "snap0000.png"), "rb") as f:
            if f.read() != b"not mine":
                failures.append("snap0000.png, which existed, was written over")
        xdo("key", "alt+x")
        try:
            run.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            failures.append("Alt+X did not end the run")
    except RuntimeError as e:
        failures.append(str(e))
    return failures


if __name__ == "__main__":
    sys.exit(main())
