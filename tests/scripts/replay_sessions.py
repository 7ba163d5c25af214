#!/usr/bin/env python3
"""Record then replay: a table of programs (from tests/programs, with their
own scripted input, and a few of this test's own that read the random
generator, the timers, fps, a held key's repeats and the mixer's answers)
is run with the real clock and --record, then replayed with --replay
without a window, on the virtual clock and without the input script. The replay must give the same
exit status, standard output, built-in trace (every built-in's arguments
and result) and captured frames. A damaged recording is refused with the
line named, and a recording is not replayed from another frame; one made
after --load-state replays after the same state. A recording holds the
program's arguments: replayed without any it runs with them, with others
it says so."""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

PROGRAMS_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "programs")

# Programs of tests/programs, each with its own input script and setup.
PROGRAMS = ["input_keys", "input_mouse", "input_quit", "screen_hot_keys", "sound_builtins", "vm_timing", "vm_set_fps",
            "data_builtins", "vm_clone", "vm_signals", "vm_exit_status", "paint_scene", "scroll_camera",
            "mode7_floor", "palette_fades", "pathfind_walk", "views_in_frame"]

# Programs of this test: what varies from run to run shows in the trace.
OWN = {
    # rand from the start-up seed, the timers and fps from the real clock,
    # a held key's repeats (made from the clock), typed text and the pointer.
    "varying": ("""
.global n = 0
    while n < 30
        system(rand(0, 1000000))
        system(timer[0] * 1000 + fps)
        system(scan_code * 1000 + ascii)
        system(mouse.x * 1000 + mouse.y + mouse.left * 100000000)
        frame
        let n += 1
    end
    exit(rand(1, 100))
""", "2 key_down Left Shift\n2 key_down a\n2 text A\n14 key_up a\n15 key_up Left Shift\n"
     "16 key_down CapsLock\n16 key_up CapsLock\n17 key_down b\n17 text B\n18 key_up b\n"
     "20 mouse_move 40 50\n21 button_down 1\n23 button_up 1\n", {}, []),
    # The splash is timed by the clock; the run ends at a frame limit.
    "splash_and_limit": ("""
    loop
        system(rand(0, 1000000) + timer[1])
        frame
    end
""", "3 key_down Right\n", {"ORNQX_SPLASH": "1", "ORNQX_MAX_FRAMES": "12"}, []),
    # The mixer plays on its own thread: the channel a sound gets and
    # whether it still plays depend on the moment it is asked.
    "sounds": ("""
.global n = 0
.global c = 0
    load_pcm("tone.pcm", 0)
    while n < 40
        if n % 3 == 0
            let c = sound(0, 256, 200 + n * 10)
        end
        system(c * 10 + is_playing_sound(c))
        system(is_playing_sound(1) + is_playing_sound(2) * 2 + is_playing_song() * 4)
        frame
        let n += 1
    end
""", "", {}, ["python3 -c \"open('tone.pcm','wb').write(bytes(range(256))*30)\""]),
}


def expectations(source):
    """The program's env and setup lines, as the program runner reads them."""
    env, setup = {}, []
    with open(source, encoding="utf-8") as f:
        for line in f:
            body = line.strip()[1:].strip() if line.strip().startswith(";") else ""
            key, sep, value = body.partition(":")
            if sep and key == "env":
                name, _, v = value.strip().partition("=")
                env[name] = v
            elif sep and key == "setup":
                setup.append(value.strip())
    return env, setup


def run(a, folder, image, env, setup, option, arguments=()):
    """Runs the program (with its `arguments`) in a folder of its own (set up afresh)."""
    script_support.fresh_folder(folder)
    shell_env = dict(os.environ, PATH=a.tools_dir + os.pathsep + os.environ["PATH"], IMAGE=image,
                     SOURCE_DIR=PROGRAMS_DIR)
    for command in setup:
        subprocess.run(command, shell=True, cwd=folder, env=shell_env, check=True)
    full = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_")}
    full.update({"SDL_AUDIODRIVER": "dummy", "ORNQX_TRACE": "builtins", "ORNQX_VIDEO": "headless",
                 "ORNQX_SPLASH": "0", "ORNQX_CAPTURE": "captures"})
    full.update(env)
    proc = subprocess.run([a.player, *option, image, *arguments], cwd=folder, env=full, capture_output=True,
                          text=True, timeout=120)
    captures = {}
    cap_dir = os.path.join(folder, "captures")
    for name in sorted(os.listdir(cap_dir)) if os.path.isdir(cap_dir) else []:
        with open(os.path.join(cap_dir, name), "rb") as f:
            captures[name] = f.read()
    trace = [line for line in proc.stderr.splitlines() if line.startswith("builtin ")]
    return proc, trace, captures


def record_and_replay(a, name, image, env, setup):
    """Records with the real clock, replays on the virtual one; the
    differences found (none when the replay is exact)."""
    folder = os.path.join(a.work, name)
    recording = os.path.join(a.work, name + ".rec")
    record_env = {k: v for k, v in env.items() if k not in ("ORNQX_CAPTURE", "ORNQX_CAPTURE_FRAMES")}
    record_env["ORNQX_CLOCK"] = "real"
    record_env.setdefault("ORNQX_MAX_FRAMES", "200")
    # The replay keeps its own settings: the recording's must win.
    replay_env = {"ORNQX_SPLASH": "0", "ORNQX_MAX_FRAMES": "0"}
    if "ORNQX_INPUT" in env:
        replay_env["ORNQX_INPUT"] = "nothing.txt"  # not read: the recording is the input
    first = run(a, folder + ".recorded", image, record_env, setup, ["--record", recording])
    second = run(a, folder + ".replayed", image, replay_env, setup, ["--replay", recording])
    problems = []
    if first[0].returncode != second[0].returncode:
        problems.append(f"exit status {second[0].returncode}, recorded {first[0].returncode}")
    if first[0].stdout != second[0].stdout:
        problems.append(f"standard output {second[0].stdout!r}, recorded {first[0].stdout!r}")
    if first[1] != second[1]:
        at = next(i for i, (x, y) in enumerate(zip(first[1] + [None], second[1] + [None])) if x != y)
        problems.append(f"built-in trace differs at call {at}: {second[1][at:at + 1]} vs {first[1][at:at + 1]}")
    if first[2] != second[2]:
        differ = [n for n in sorted(set(first[2]) | set(second[2])) if first[2].get(n) != second[2].get(n)]
        problems.append(f"captures differ: {differ[:5]} ({len(first[2])} recorded, {len(second[2])} replayed)")
    if "leaves the recording" in second[0].stderr or "ended after frame" in second[0].stderr:
        problems.append("the replay says it left the recording: " + second[0].stderr.splitlines()[-1])
    return [f"{name}: {p}" for p in problems], len(first[2])


def damaged_recordings(a, image, recording):
    """A bad line is named and nothing runs; a recording made from a later
    frame (a saved state's) is not replayed from the start."""
    failures = []
    with open(recording) as f:
        lines = f.read().splitlines()
    cases = [("a key that is not there", "key_down A", "key_down Nosuchkey", "unknown key name"),
             ("a damaged clock line", " clock ", " clock 12*x ", "clock and sound take whole numbers")]
    for what, old, new, message in cases:
        number = next(i for i, line in enumerate(lines) if old in line)
        damaged = lines[:number] + [lines[number].replace(old, new, 1)] + lines[number + 1:]
        path = os.path.join(a.work, "damaged.rec")
        with open(path, "w") as f:
            f.write("\n".join(damaged) + "\n")
        proc, trace, _ = run(a, os.path.join(a.work, "damaged"), image, {}, [], ["--replay", path])
        expected = f"ornqx: cannot replay {path}: line {number + 1}: {message}"
        if proc.returncode != 26 or expected not in proc.stderr or trace:
            failures.append(f"{what}: status {proc.returncode}, stderr {proc.stderr.strip()!r}; expected {expected!r}")
    later = [line.replace("0 start 0", "0 start 7") for line in lines]
    path = os.path.join(a.work, "later.rec")
    with open(path, "w") as f:
        f.write("\n".join(later) + "\n")
    proc, trace, _ = run(a, os.path.join(a.work, "later"), image, {}, [], ["--replay", path])
    if proc.returncode != 26 or "recorded from frame 7 on" not in proc.stderr or "--load-state" not in proc.stderr:
        failures.append(f"a recording from frame 7 replayed from 0: status {proc.returncode}, {proc.stderr.strip()!r}")
    return failures


def from_a_state(a, image):
    """A session recorded after --load-state replays after the same state,
    and is refused without it."""
    state = os.path.join(a.work, "frame10.state")
    script = os.path.join(a.work, "after_state.input")
    with open(script, "w") as f:
        f.write("12 key_down b\n12 text b\n13 key_up b\n15 mouse_move 7 8\n")
    # A state keeps its working folder: every run is made in the same one.
    folder = os.path.join(a.work, "state")
    made, _, _ = run(a, folder, image, {"ORNQX_MAX_FRAMES": "10"}, [],
                     ["--save-state", "10:" + state])
    if not os.path.exists(state):
        return [f"no state was saved at frame 10: {made.stderr.strip()[-300:]!r}"]
    recording = os.path.join(a.work, "after_state.rec")
    first = run(a, folder, image, {"ORNQX_CLOCK": "real", "ORNQX_INPUT": script}, [],
                ["--load-state", state, "--record", recording])
    second = run(a, folder, image, {}, [], ["--load-state", state, "--replay", recording])
    failures = []
    with open(recording) as f:
        if "0 start 10" not in f.read():
            failures.append("the recording made after the state does not start after frame 10")
    if (first[0].returncode, first[1], first[2]) != (second[0].returncode, second[1], second[2]) or not first[2]:
        failures.append(f"replayed after the state: status {second[0].returncode} (recorded {first[0].returncode}), "
                        f"{len(second[1])} built-in calls ({len(first[1])}), {len(second[2])} frames ({len(first[2])})")
    alone, trace, _ = run(a, folder, image, {}, [], ["--replay", recording])
    if alone.returncode != 26 or "recorded from frame 10 on" not in alone.stderr or trace:
        failures.append(f"replayed without the state: status {alone.returncode}, {alone.stderr.strip()!r}")
    return failures


# Reports what it was given: argc, each argument's length, and the second
# as a number; the exit status depends on the clock, so that a replay's
# agreement shows.
ARGUMENTS_PROGRAM = """
    system(argc)
    system(strlen(argv[1]))
    system(calculate(argv[2]))
    system(strlen(argv[3]))
    system(strlen(argv[4]))
    frame
    exit(timer[0] % 50)
"""


def recorded_arguments(a):
    """The arguments a session was run with go into its recording and come
    back in a replay given none; given others, the replay warns and runs
    with those; a recording without them (older ones) replays as given."""
    image = script_support.assemble_text(a.tools_dir, a.work, "arguments", ARGUMENTS_PROGRAM)
    given = ["level two", "42", "", 'a#b"c\\d']
    recording = os.path.join(a.work, "arguments.rec")
    first = run(a, os.path.join(a.work, "arguments"), image, {"ORNQX_CLOCK": "real"}, [], ["--record", recording],
                given)
    failures = []
    with open(recording) as f:
        lines = f.read().splitlines()
    wanted = '0 arguments "level two" "42" "" "a\\x23b\\"c\\\\d"'
    if wanted not in lines:
        failures.append(f"the recording holds no line {wanted!r}: {[l for l in lines if 'argument' in l]}")
    warning = "ornqx: warning: " + recording + ' was recorded with the arguments "level two" "42" "" '
    old = os.path.join(a.work, "arguments_old.rec")
    with open(old, "w") as f:
        f.write("\n".join(l for l in lines if not l.startswith("0 arguments")) + "\n")
    damaged = os.path.join(a.work, "arguments_damaged.rec")
    with open(damaged, "w") as f:
        f.write("\n".join(l.replace('"42"', '"42') if l.startswith("0 arguments") else l for l in lines) + "\n")
    number = next(i for i, l in enumerate(lines) if l.startswith("0 arguments")) + 1
    # (what, recording, arguments given, same run as recorded, text on stderr or None for no warning)
    cases = [
        ("replayed without arguments", recording, [], True, None),
        ("replayed with the same arguments", recording, given, True, None),
        ("replayed with other arguments", recording, ["other"], False, warning),
        ("an older recording without arguments", old, [], False, None),
        ("a damaged arguments line", damaged, [], False,
         f"ornqx: cannot replay {damaged}: line {number}: arguments are texts in double quotes"),
    ]
    for what, path, arguments, same, text in cases:
        again = run(a, os.path.join(a.work, "arguments_replayed"), image, {}, [], ["--replay", path], arguments)
        if same and (again[0].returncode, again[1]) != (first[0].returncode, first[1]):
            failures.append(f"{what}: status {again[0].returncode} (recorded {first[0].returncode}), "
                            f"trace {again[1]} (recorded {first[1]})")
        if not same and again[1] == first[1]:
            failures.append(f"{what}: ran as recorded, with the recorded arguments")
        if text and text not in again[0].stderr:
            failures.append(f"{what}: stderr {again[0].stderr.strip()!r}, expected {text!r}")
        if not text and "warning" in again[0].stderr:
            failures.append(f"{what}: a warning {again[0].stderr.strip()!r}")
    if "builtin system(5) -> 0" not in first[1]:
        failures.append(f"the recorded run did not see its five arguments: {first[1]}")
    return failures


def main():
    a = script_support.arguments()
    script_support.fresh_folder(a.work)
    jobs = []
    for name in PROGRAMS:
        source = os.path.join(PROGRAMS_DIR, name + ".s")
        image = os.path.join(a.work, name + ".img")
        script_support.assemble(a.tools_dir, source, image)
        env, setup = expectations(source)
        jobs.append((name, image, env, setup))
    for name, (program, script, env, setup) in OWN.items():
        source = os.path.join(a.work, name + ".s")
        with open(source, "w") as f:
            f.write(program)
        image = os.path.join(a.work, name + ".img")
        script_support.assemble(a.tools_dir, source, image)
        with open(os.path.join(a.work, name + ".input"), "w") as f:
            f.write(script)
        jobs.append((name, image, dict(env, ORNQX_INPUT=os.path.join(a.work, name + ".input")), setup))

    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda job: record_and_replay(a, *job), jobs))
    failures = [p for r, _ in results for p in r]
    if sum(frames for _, frames in results) < 100:
        failures.append("the recorded sessions captured hardly any frames: nothing was compared")
    failures += damaged_recordings(a, os.path.join(a.work, "varying.img"), os.path.join(a.work, "varying.rec"))
    failures += from_a_state(a, os.path.join(a.work, "varying.img"))
    failures += recorded_arguments(a)
    for f in failures:
        print("FAIL:", f)
    total = len(jobs) + 6
    print(f"{total - min(len(failures), total)} passed, {min(len(failures), total)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
