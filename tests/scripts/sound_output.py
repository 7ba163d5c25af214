#!/usr/bin/env python3
"""Plays sounds through SDL's disk audio driver (ORNQX_AUDIO=disk:FILE) and
reads the mixed output back. A WAV tone made with Python's wave module is
heard for its own length at speed 256 and for half of it at speed 512, at
half the amplitude with volume 128; a non-looping sound stops by itself; a
looping one, at 1.5 times its speed so that its ends fall inside the mixer's
buffers, is heard without gaps, on the left only once panned hard left, and
stop_sound silences it."""
import math
import os
import struct
import subprocess
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

RATE = 44100
TONE_SECONDS = 0.4

PROGRAM = r"""
.global t, u, c, n
    set_fps(20, 0)
    let t = load_pcm("tone.wav", 0)
    let u = load_pcm("tone.wav", 1)
    system(t)
    system(u)
    let c = sound(t, 256, 256)
    system(c)
    let n = 0
    while is_playing_sound(c) == 1 && n < 100
        frame
        let n = n + 1
    end
    system(is_playing_sound(c))
    frame 400
    let c = sound(t, 256, 512)
    let n = 0
    while is_playing_sound(c) == 1 && n < 100
        frame
        let n = n + 1
    end
    frame 400
    let c = sound(t, 128, 256)
    let n = 0
    while is_playing_sound(c) == 1 && n < 100
        frame
        let n = n + 1
    end
    frame 400
    let c = sound(u, 256, 384)
    change_channel(c, 256, 0)
    frame 1600
    system(is_playing_sound(c))
    stop_sound(c)
    system(is_playing_sound(c))
    frame 400
    exit(0)
"""


def write_tone(path):
    rate = 22050
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / rate)))
                               for i in range(int(TONE_SECONDS * rate))))


def bursts(left, right, gap_frames=RATE // 20):
    """Runs of frames where either side is audible, split by silent gaps."""
    runs, start, last = [], None, None
    for i, (l, r) in enumerate(zip(left, right)):
        if abs(l) > 200 or abs(r) > 200:
            if start is None or i - last > gap_frames:
                if start is not None:
                    runs.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        runs.append((start, last + 1))
    return runs


def main():
    a = script_support.arguments()
    script_support.fresh_folder(a.work)
    os.chdir(a.work)
    write_tone("tone.wav")
    with open("prog.s", "w") as f:
        f.write(PROGRAM)
    subprocess.run([os.path.join(a.tools_dir, "ornasm"), "prog.s", "-o", "prog.img"], check=True)
    env = dict(os.environ, ORNQX_VIDEO="headless", ORNQX_CLOCK="real", ORNQX_SPLASH="0",
               ORNQX_TRACE="builtins", ORNQX_AUDIO="disk:out.raw")
    env.pop("SDL_AUDIODRIVER", None)
    r = subprocess.run([a.player, "prog.img"], env=env, capture_output=True, text=True, timeout=60)
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    check(r.returncode == 0, f"exit status {r.returncode}: {r.stderr[-2000:]}")
    shown = [line.split("(")[1].split(")")[0] for line in r.stderr.splitlines() if line.startswith("builtin system(")]
    check(shown == ["0", "1", "1", "0", "1", "0"], f"values shown: {shown}")

    data = open("out.raw", "rb").read()
    values = struct.unpack(f"<{len(data) // 2}h", data[: len(data) // 4 * 4])
    left, right = values[0::2], values[1::2]
    runs = bursts(left, right)
    lengths = [(e - s) / RATE for s, e in runs]
    check(len(runs) == 4, f"expected four bursts of sound, got {lengths}")
    if len(runs) == 4:
        check(abs(lengths[0] - TONE_SECONDS) < 0.03, f"speed 256 lasts {lengths[0]:.3f} s")
        check(abs(lengths[1] - TONE_SECONDS / 2) < 0.03, f"speed 512 lasts {lengths[1]:.3f} s")
        peaks = [max(abs(v) for v in left[s:e]) for s, e in runs[:3]]
        check(abs(peaks[2] * 2 - peaks[0]) < peaks[0] // 20, f"volume 128 is not half of 256: peaks {peaks}")
        # The loop outlasts its 0.4 s tone (seamlessly) until stop_sound.
        check(lengths[3] > 0.6, f"the looping sound lasted {lengths[3]:.3f} s")
        s, e = runs[3]
        settle = s + 2 * 1024  # panning starts within a buffer or two
        check(max(abs(v) for v in right[settle:e]) == 0, "hard left panning leaks to the right")
        check(max(abs(v) for v in left[settle:e]) > 5000, "hard left panning is silent on the left")
        quiet, longest = 0, 0
        for v in left[settle:e]:
            quiet = quiet + 1 if abs(v) <= 200 else 0
            longest = max(longest, quiet)
        check(longest < 20, f"the loop has a gap of {longest} silent frames")
        tail = left[e:] + right[e:]
        check(len(tail) > RATE // 10 and max(abs(v) for v in tail) == 0, "not silent after stop_sound")
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
