#!/usr/bin/env python3
"""The player's command line: options before the image, the program's own
arguments after it untouched, an option winning over its ORNQX_* variable,
--help and --version, and a warning for every bad value (the value named,
and what is used instead)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
player = a.player
ornasm = os.path.join(a.tools_dir, "ornasm")
ornpack = os.path.join(a.tools_dir, "ornpack")
work = script_support.fresh_folder(a.work)
os.chdir(work)
# No ORNQX_* variable leaks in from outside, and no window can open: every
# case that runs a program asks for --headless itself.
base_env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_") and k != "DISPLAY"}
base_env["SDL_AUDIODRIVER"] = "dummy"
# No settings file of the user running the tests: theirs is in a folder of ours.
base_env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
failures = []


def assemble(name, source):
    with open(name + ".s", "w") as f:
        f.write(source)
    subprocess.run([ornasm, name + ".s", "-o", name + ".img"], check=True)
    return name + ".img"


# Reports its arguments, then runs frames until the limit ends the run.
assemble("probe", """
    system(argc)
    system(argv[1] == "--scale")
    system(argv[2] == "2")
    loop
        let n = n + 1
        system(1000 + n)
        frame
    end
.global n = 0
""")
os.rename("probe.img", "-probe.img")
assemble("probe", open("probe.s").read())

def frames_run(err):
    """The frames the probe began: each reports its number plus 1000."""
    return sum(1 for line in err.splitlines() if line.startswith("builtin system(10"))


H = ["--headless", "--no-splash", "--trace", "builtins"]
W = "ornqx: warning: "
# (name, arguments, variables, status, texts on stderr, texts not on stderr, frames run or None)
cases = [
    ("options then image", H + ["--max-frames", "3", "probe.img"], {}, 26, ["builtin system(1)"], [W], 3),
    ("option=value form", H + ["--max-frames=2", "probe.img"], {}, 26, [], [W], 2),
    ("program arguments after the image reach it unchanged",
     H + ["--max-frames", "1", "probe.img", "--scale", "2"], {}, 26,
     ["builtin system(3)", "builtin system(1)"], [W, "builtin system(0)"], 1),
    ("option wins over its variable", H + ["--max-frames", "2", "probe.img"], {"ORNQX_MAX_FRAMES": "9"}, 26, [], [W], 2),
    ("variables alone keep working", ["probe.img"],
     {"ORNQX_VIDEO": "headless", "ORNQX_MAX_FRAMES": "4", "ORNQX_TRACE": "builtins", "ORNQX_SPLASH": "0"}, 26, [], [W], 4),
    ("-- ends the options", H + ["--max-frames", "1", "--", "-probe.img"], {}, 26, [], [W], 1),
    ("bad option value", H + ["--max-frames", "1", "--scale", "x3", "probe.img"], {}, 26,
     [W + '--scale: "x3" is not a window scale (1 to 16, or 0 to choose); using the scale that fits the display'], [], 1),
    ("scale too large", H + ["--max-frames", "1", "--scale", "17", "probe.img"], {}, 26, [W + '--scale: "17"'], [], 1),
    # The variable is still read, and warned about, before the option replaces it.
    ("bad variable value", ["--max-frames", "2", "probe.img"],
     {"ORNQX_VIDEO": "headless", "ORNQX_MAX_FRAMES": "-4", "ORNQX_TRACE": "builtins"}, 26,
     [W + 'ORNQX_MAX_FRAMES: "-4" is not a frame count (0 or more); using no limit'], [], 2),
    ("bad audio", H + ["--max-frames", "1", "--audio", "speaker", "probe.img"], {}, 26,
     [W + '--audio: "speaker" is not an audio output (none or disk:FILE); using the audio device'], [], 1),
    ("bad trace item", ["--headless", "--max-frames", "1", "--trace", "builtins,calls", "probe.img"], {}, 26,
     [W + '--trace: "calls" is not a trace (builtins or instructions); using no trace of it', "builtin system(1001)"], [], 1),
    ("bad switch variable", H + ["--max-frames", "1", "probe.img"], {"ORNQX_FULLSCREEN": "yes"}, 26,
     [W + 'ORNQX_FULLSCREEN: "yes" is neither 1 (on) nor 0 (off); using 0'], [], 1),
    ("bad clock", H + ["--max-frames", "1", "--clock", "fast", "probe.img"], {}, 26,
     [W + '--clock: "fast" is not a clock (virtual or real); using the default clock'], [], 1),
    ("bad watchdog", H + ["--max-frames", "1", "--watchdog", "soon", "probe.img"], {}, 26,
     [W + '--watchdog: "soon" is not a number of seconds (0 or more); using the default watchdog'], [], 1),
    ("bad capture frame", H + ["--max-frames", "1", "--capture-frames", "1,x", "probe.img"], {}, 26,
     [W + '--capture-frames: "x" is not a frame number; using the other frames of the list'], [], 1),
    ("unknown option", ["--bogus", "probe.img"], {}, 26,
     ["ornqx: The following argument was not expected: --bogus (ornqx --help lists the options)"], ["builtin"], 0),
    ("option without its value", ["--scale"], {}, 26, ["ornqx: --scale: 1 required N missing"], [], 0),
    ("no image", ["--headless"], {}, 26, ["ornqx: no program image given"], [], 0),
]
for name, args, variables, status, wanted, unwanted, frames in cases:
    env = dict(base_env, **variables)
    r = subprocess.run([player] + args, env=env, capture_output=True, timeout=60)
    err = r.stderr.decode("latin-1")
    problems = []
    if r.returncode != status:
        problems.append(f"status {r.returncode}, not {status}")
    problems += [f"missing {w!r}" for w in wanted if w not in err]
    problems += [f"unexpected {u!r}" for u in unwanted if u in err]
    if frames is not None and frames_run(err) != frames:
        problems.append(f"{frames_run(err)} frames, not {frames}")
    if problems:
        failures.append(f"{name}: {'; '.join(problems)}\n{err}")

# Settings files: the game's (beside the image), then the user's, then the
# variables, then the options; each later one wins. (game's file, user's
# file, variables, options, frames run, warning wanted)
user_file = os.path.join(work, "config", "ornqx", "settings.toml")
os.makedirs(os.path.dirname(user_file))
settings_cases = [
    ("max_frames = 3\n", None, {}, [], 3, None),
    ("max_frames = 3\n", "max_frames = 5\n", {}, [], 5, None),
    ("max_frames = 3\n", "max_frames = 5\n", {"ORNQX_MAX_FRAMES": "4"}, [], 4, None),
    ("max_frames = 3\n", "max_frames = 5\n", {"ORNQX_MAX_FRAMES": "4"}, ["--max-frames", "2"], 2, None),
    ("max_frames = 2\nscale = 40\n", None, {}, [], 2,
     W + 'settings.toml: scale: "40" is not a window scale (1 to 16, or 0 to choose); using the scale that fits the display'),
    (None, "max_frames = 2\n[keys]\npause = \"Nokey\"\n", {}, [], 2,
     W + user_file + ': keys.pause: "Nokey" is not a key (such as "Ctrl+Alt+P" or "Pause"); using Pause'),
]
for game_file, user_text, variables, options, frames, warning in settings_cases:
    for path, text in (("settings.toml", game_file), (user_file, user_text)):
        if text is None:
            if os.path.exists(path):
                os.remove(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    r = subprocess.run([player, "--headless", "--no-splash", "--trace", "builtins"] + options + ["probe.img"],
                       env=dict(base_env, **variables), capture_output=True, timeout=60)
    err = r.stderr.decode("latin-1")
    warnings = [l for l in err.splitlines() if l.startswith(W)]
    if r.returncode != 26 or frames_run(err) != frames or warnings != ([warning] if warning else []):
        failures.append(f"settings files {game_file!r} {user_text!r} {variables} {options}: status {r.returncode}, "
                        f"{frames_run(err)} frames (not {frames}), warnings {warnings}")
for path in ("settings.toml", user_file):
    if os.path.exists(path):
        os.remove(path)

# --help and --version print on standard output and end with status 0.
for option, text in (("--help", "Usage: ornqx [OPTIONS] IMAGE [ARGUMENT ...]"), ("-h", "--max-frames N"),
                     ("--version", "ORNQX 3.01\nbuild ")):
    r = subprocess.run([player, option, "probe.img"], env=base_env, capture_output=True, timeout=60)
    if r.returncode != 0 or text not in r.stdout.decode():
        failures.append(f"{option}: status {r.returncode}, output {r.stdout.decode()!r}")

# A packaged game runs its own image: its known options are the player's,
# and from its first other argument on everything is the program's.
subprocess.run([ornpack, "exe", "--player", player, "--image", "probe.img", "-o", "game"], check=True)
for args, argc, frames in ((["--headless", "--max-frames", "2"], 0, 2),
                           (["--headless", "--max-frames=1", "--scale", "2"], 0, 1),
                           (["--headless", "--max-frames", "1", "-x", "--scale", "2"], 3, 1),
                           (["--headless", "--max-frames", "1", "level2", "--headless"], 2, 1)):
    r = subprocess.run(["./game", "--trace", "builtins"] + args, env=base_env, capture_output=True, timeout=60)
    err = r.stderr.decode("latin-1")
    if r.returncode != 26 or f"builtin system({argc})" not in err or frames_run(err) != frames:
        failures.append(f"packaged {args}: status {r.returncode}\n{err}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("player options: all cases pass")
