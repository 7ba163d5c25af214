#!/usr/bin/env python3
"""A session recorded with a real window under Xvfb, its input sent with
xdotool (a held Shift+A with the system's own repeats, a click, the
snapshot hot key, the game paused for a while and run unpaced with the
fast-forward key held, Alt+X to end), on the real clock and with the
splash, then replayed without a window: the same exit status, built-in
trace, captured frames and snapshot. Skips (reported to ctest)
where Xvfb or xdotool is absent."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

PROGRAM = """
.global n = 0
    loop
        system(rand(0, 1000) * 1000000 + scan_code * 1000 + ascii)
        system(timer[0] * 10000 + mouse.x * 10 + mouse.left)
        let n += 1
        if n == 2000
            exit(9)
        end
        frame
    end
"""


def run_player(a, folder, image, option, env=None, start=subprocess.Popen):
    """Starts the player in a fresh folder (with a window where `env`, a
    window environment, is given, else headless)."""
    script_support.fresh_folder(folder)
    if env is None:
        env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_")}
        env.update(SDL_AUDIODRIVER="dummy", ORNQX_AUDIO="none", ORNQX_VIDEO="headless")
    env = dict(env, ORNQX_TRACE="builtins", ORNQX_CAPTURE="captures")
    return start([a.player, *option, image], env=env, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                 text=True)


def results(proc, folder, timeout):
    out, err = proc.communicate(timeout=timeout)
    files = {}
    for sub in ("captures", "."):
        path = os.path.join(folder, sub)
        for name in sorted(os.listdir(path)):
            if os.path.isfile(os.path.join(path, name)):
                with open(os.path.join(path, name), "rb") as f:
                    files[sub + "/" + name] = f.read()
    trace = [line for line in err.splitlines() if line.startswith("builtin ")]
    return proc.returncode, trace, files, err


def record(a, image, recording):
    with script_support.desktop(a.work, "a session recorded with a real window is", needs=("xdotool",)) as desk:
        folder = os.path.join(a.work, "recorded")
        proc = run_player(a, folder, image, ["--record", recording], desk.environment(ORNQX_SPLASH="1"), desk.start)

        def xdo(*args):
            desk.xdo(*args, check=True)

        wid = desk.find_window(give_up=lambda: proc.poll() is not None)
        if not wid:
            raise RuntimeError("the player's window did not appear")
        xdo("windowfocus", "--sync", wid)
        xdo("keydown", "shift", "keydown", "a")  # during the splash: it waits for the first frame
        time.sleep(5.5)
        xdo("keyup", "a", "keyup", "shift")
        xdo("mousemove", "--window", wid, "150", "90", "click", "1")
        time.sleep(0.3)
        xdo("keydown", "ctrl", "keydown", "alt", "keydown", "p")  # the snapshot
        time.sleep(0.3)
        xdo("keyup", "p", "keyup", "alt", "keyup", "ctrl")
        xdo("key", "Pause")  # paused: no frame runs until it is pressed again
        time.sleep(0.6)
        xdo("key", "Pause")
        xdo("keydown", "alt", "keydown", "F11")  # held: frames run unpaced
        time.sleep(0.5)
        xdo("keyup", "F11", "keyup", "alt")
        xdo("key", "--delay", "100", "Return", "x", "BackSpace")
        time.sleep(0.3)
        xdo("keydown", "alt", "keydown", "x")
        time.sleep(0.3)
        xdo("keyup", "x", "keyup", "alt")
        return results(proc, folder, 30)


def main():
    a = script_support.arguments()
    script_support.fresh_folder(a.work)
    image = script_support.assemble_text(a.tools_dir, a.work, "session", PROGRAM)
    recording = os.path.join(a.work, "session.rec")
    first = record(a, image, recording)
    folder = os.path.join(a.work, "replayed")
    second = results(run_player(a, folder, image, ["--replay", recording]), folder, 60)

    failures = []
    with open(recording) as f:
        text = f.read()
    for what, needle in (("the held key's text", " text A"), ("the click", "button_down 1"),
                         ("a later pump of a frame", " pump "), ("the end", " end 26")):
        if needle not in text:
            failures.append(f"the recording holds no {what} ({needle!r})")
    if first[0] != 26 or second[0] != first[0]:
        failures.append(f"exit status: recorded {first[0]}, replayed {second[0]} (Alt+X gives 26)")
    if not first[1] or first[1] != second[1]:
        at = next((i for i, (x, y) in enumerate(zip(first[1] + [None], second[1] + [None])) if x != y), 0)
        failures.append(f"built-in trace differs at call {at}: replayed {second[1][at:at + 1]}, "
                        f"recorded {first[1][at:at + 1]}")
    if not any(name.endswith(".PCX") for name in first[2]):
        failures.append("the recorded session took no snapshot")
    if first[2] != second[2]:
        differ = [n for n in sorted(set(first[2]) | set(second[2])) if first[2].get(n) != second[2].get(n)]
        failures.append(f"files differ: {differ[:5]} ({len(first[2])} recorded, {len(second[2])} replayed)")
    if "leaves the recording" in second[3]:
        failures.append("the replay left the recording: " + second[3].strip().splitlines()[-1])
    for f in failures:
        print("FAIL:", f)
    if failures:
        print("--- replay's stderr (last lines) ---\n" + "\n".join(second[3].splitlines()[-5:]))
        print("--- recording's stderr (last lines) ---\n" + "\n".join(first[3].splitlines()[-5:]))
    checks = 8
    print(f"{checks - min(len(failures), checks)} passed, {min(len(failures), checks)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
