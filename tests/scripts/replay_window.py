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


def xdotool_answers(display):
    return subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                          capture_output=True).returncode == 0


def run_player(a, folder, image, env, option):
    script_support.fresh_folder(folder)
    full = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_")}
    full.update({"SDL_AUDIODRIVER": "dummy", "ORNQX_AUDIO": "none", "ORNQX_TRACE": "builtins",
                 "ORNQX_CAPTURE": "captures"})
    full.update(env)
    return subprocess.Popen([a.player, *option, image], cwd=folder, env=full, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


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
    xvfb, display = script_support.start_xvfb(a.work, xdotool_answers)
    if not xvfb:
        return None
    folder = os.path.join(a.work, "recorded")
    env = {"DISPLAY": display, "SDL_VIDEODRIVER": "x11", "ORNQX_SPLASH": "1"}
    # The desktop libraries SDL loads for a real window keep a few blocks.
    env["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    proc = run_player(a, folder, image, env, ["--record", recording])
    xenv = dict(os.environ, DISPLAY=display)

    def xdo(*args):
        subprocess.run(["xdotool", *args], env=xenv, check=True, capture_output=True, timeout=20)

    try:
        wid = None
        deadline = time.time() + 60
        while not wid and time.time() < deadline and proc.poll() is None:
            found = subprocess.run(["xdotool", "search", "--name", "ORNQX 3.01"], env=xenv, capture_output=True,
                                   text=True, timeout=20)
            wid = found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None
            time.sleep(0.2)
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
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        xvfb.terminate()
        xvfb.wait()


def main():
    a = script_support.arguments()
    script_support.require(("Xvfb", "xdotool"), "a session recorded with a real window is")
    script_support.fresh_folder(a.work)
    src = os.path.join(a.work, "session.s")
    with open(src, "w") as f:
        f.write(PROGRAM)
    image = os.path.join(a.work, "session.img")
    script_support.assemble(a.tools_dir, src, image)
    recording = os.path.join(a.work, "session.rec")

    first = None
    for attempt in range(2):
        first = record(a, image, recording)
        if first:
            break
        print("no X server stayed up for the player; trying once more")
    if not first:
        print("FAIL: no X server stayed up for the player")
        return 1
    folder = os.path.join(a.work, "replayed")
    second = results(run_player(a, folder, image, {"ORNQX_VIDEO": "headless"}, ["--replay", recording]), folder, 60)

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
