#!/usr/bin/env python3
"""Save states: a state saved at the end of frame N and loaded gives the
same captured frames from N + 1 on, the same built-in calls and the same
exit status as the run that was not interrupted, for the demo and for a
table of programs that use every subsystem; saving changes nothing in the
run that saves; damaged and foreign state files are refused with their
message; the hot keys save to a slot (with its thumbnail) and load it."""
import glob
import os
import shlex
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
here = os.path.dirname(os.path.abspath(__file__))
programs = os.path.join(os.path.dirname(here), "programs")
examples = os.path.join(os.path.dirname(a.player), "examples")
work = script_support.fresh_folder(a.work)
base_env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_") and k != "DISPLAY"}
base_env.update({"SDL_AUDIODRIVER": "dummy", "ORNQX_TRACE": "builtins", "XDG_DATA_HOME": os.path.join(work, "data"),
                 "PATH": a.tools_dir + os.pathsep + os.path.dirname(a.player) + os.pathsep + os.environ.get("PATH", "")})
failures = []

# Programs of the test suite, one or more per subsystem: sprites and the
# restore, scroll, mode 7, texts and fonts, drawings and palette fades,
# sounds, files and memory blocks, the sector world, animations, path
# finding, collisions, processes (signals, function-kind calls with their
# saved stack segments, clones, priorities), numbers and random, input.
TABLE = ["paint_scene", "paint_restore", "scroll_camera", "scroll_self_stop", "mode7_floor", "texts_layer",
         "palette_fades", "palette_edits", "world_walk", "fli_play", "pathfind_walk", "vm_signals",
         "vm_function_later_turn", "vm_clone", "vm_priorities", "vm_timing", "input_keys", "input_mouse",
         "views_in_frame"]

# What those programs do before their first frame only, here across frames:
# a looping sound and a song playing, a file being written, a memory block
# encoded frame after frame, random numbers, a loaded font's text, a
# drawing moving, a fade, collisions of moving processes and a
# function-kind call waiting over frames (its stack segment saved).
MIXED = """
; setup: python3 -c "open('raw.pcm','wb').write(bytes(range(256))*40)"
; setup: python3 -c "import struct; d=bytes(range(256))*200; open('tune.wav','wb').write(b'RIFF'+struct.pack('<I',36+len(d))+b'WAVEfmt '+struct.pack('<IHHIIHH',16,1,1,11025,11025,1,8)+b'data'+struct.pack('<I',len(d))+d)"
; setup: mkres fnt-ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 10 small.fnt --ink 15
.global s = 0
.global c = 0
.global h = 0
.global block = 0
.global d = 0
.global n = 0
.global g = 0
.global tune = 0
    rand_seed(1234)                  ; the same numbers in every run
    load_fnt("small.fnt")
    let s = load_pcm("raw.pcm", 1)
    let tune = load_song("tune.wav", 1)
    song(tune)
    let c = sound(s, 200, 256)
    let h = fopen("log.dat", "w")
    let block = malloc(64)
    let g = new_map(8, 8, 4, 4, 9)
    write(1, 10, 10, 0, "state")
    let d = draw(1, 15, 15, 0, 0, 0, 50, 50)
    walker(g, 20, 100)
    walker(g, 31, 104)
    counter()
    let file_unit_size = 4
    loop
        let n = n + 1
        system(rand(0, 1000))
        system(is_playing_sound(c))
        system(is_playing_song())
        fwrite(&n, 1, h)
        system(ftell(h))
        encode(block, 64, "key")
        move_draw(d, 15, 15, n, 0, 50 + n, 50)
        if n == 8
            fade(40, 60, 80, 2)
        end
        if n == 30
            exit(3)
        end
        frame
    end
.process walker(graph, x, y)
    loop
        let x = x + 1
        system(collision(walker.type) != 0)
        frame
    end
.end
.process counter()
    loop
        system(slow_sum())
    end
.end
.function slow_sum()
    frame
    frame
    return 5
.end
"""
with open(os.path.join(programs_made := script_support.fresh_folder(os.path.join(work, "made")), "mixed.s"), "w") as f:
    f.write(MIXED)


def expectations(source):
    """The args, env and setup lines of a test program."""
    meta = {"args": [], "env": {}, "setup": []}
    for line in open(source, encoding="utf-8"):
        s = line.strip()
        if not s.startswith(";"):
            continue
        key, _, value = s[1:].strip().partition(":")
        value = value.strip()
        if key == "args":
            meta["args"] += shlex.split(value)
        elif key == "env":
            name, _, v = value.partition("=")
            if not name.startswith("ORNQX_CAPTURE"):  # every frame is captured here
                meta["env"][name] = v
        elif key == "setup":
            meta["setup"].append(value)
    return meta


def run(folder, image, args, env, extra, capture):
    """One run in `folder`: its status, its built-in calls, its stdout and
    its captured frames (name -> bytes)."""
    shutil.rmtree(os.path.join(folder, capture), ignore_errors=True)
    r = subprocess.run([a.player, "--headless", "--no-splash", "--capture", capture] + extra + [image] + args,
                       cwd=folder, env=env, capture_output=True, text=True, timeout=120)
    frames = {}
    for path in sorted(glob.glob(os.path.join(folder, capture, "*.png"))):
        with open(path, "rb") as f:
            frames[os.path.basename(path)] = f.read()
    calls = [line for line in r.stderr.splitlines() if line.startswith("builtin ")]
    return r.returncode, calls, r.stdout.splitlines(), frames, r.stderr


def check_resumes(name, folder, image, args, env):
    """Uninterrupted, saving at frame N, and loaded from that state."""
    status, calls, out, frames, err = run(folder, image, args, env, [], "whole")
    if len(frames) < 2:
        failures.append(f"{name}: runs {len(frames)} frame(s); the table needs programs of two or more")
        return
    n = len(frames) // 2
    state = os.path.join(folder, "at.state")
    saving = run(folder, image, args, env, ["--save-state", f"{n}:{state}"], "saving")
    if saving[:4] != (status, calls, out, frames):
        failures.append(f"{name}: saving at frame {n} changed the run")
    if not os.path.exists(state):
        failures.append(f"{name}: no state saved at frame {n}: {saving[4][-300:]}")
        return
    l_status, l_calls, l_out, l_frames, l_err = run(folder, image, args, env, ["--load-state", state], "loaded")
    later = {k: v for k, v in frames.items() if int(k[5:10]) > n}
    if l_status != status:
        failures.append(f"{name}: status {l_status} after loading, {status} without: {l_err[-300:]}")
    if l_frames != later:
        differ = sorted(set(k for k in set(later) | set(l_frames) if later.get(k) != l_frames.get(k)))
        failures.append(f"{name}: frames after {n} differ once loaded: {differ[:5]}")
    if l_calls != calls[len(calls) - len(l_calls):]:
        failures.append(f"{name}: the built-in calls after loading are not those of the run from frame {n}")
    if l_out != out[len(out) - len(l_out):]:
        failures.append(f"{name}: the output after loading is not that of the run from frame {n}")


for source in [os.path.join(programs, name + ".s") for name in TABLE] + [os.path.join(programs_made, "mixed.s")]:
    name = os.path.basename(source)[:-2]
    folder = script_support.fresh_folder(os.path.join(work, name))
    image = name + ".img"
    script_support.assemble(a.tools_dir, source, os.path.join(folder, image))
    meta = expectations(source)
    env = dict(base_env, IMAGE=image, SOURCE_DIR=programs, **meta["env"])
    for cmd in meta["setup"]:
        subprocess.run(cmd, shell=True, cwd=folder, env=env, check=True, capture_output=True)
    check_resumes(name, folder, image, meta["args"], env)

# The demo, saved half-way through 300 frames.
demo = script_support.fresh_folder(os.path.join(work, "demo"))
for f in os.listdir(examples):
    if os.path.isfile(os.path.join(examples, f)):
        shutil.copy(os.path.join(examples, f), demo)
check_resumes("demo", demo, "demo.img", [], dict(base_env, ORNQX_MAX_FRAMES="300"))


# Damaged and foreign states: refused at start with one line and status 26.
def refused(label, state_bytes, image, folder, message):
    path = os.path.join(folder, "bad.state")
    with open(path, "wb") as f:
        f.write(state_bytes)
    r = subprocess.run([a.player, "--headless", "--no-splash", "--load-state", path, image], cwd=folder,
                       env=base_env, capture_output=True, text=True, timeout=60)
    line = f"ornqx: cannot load the state {path}: {message}"
    lines = [x for x in r.stderr.splitlines() if not x.startswith("builtin ")]
    if r.returncode != 26 or not lines or not lines[-1].startswith(line) or r.stdout:
        failures.append(f"{label}: status {r.returncode}, stderr {lines[-2:]}; wanted status 26 and '{line}'")


good = open(os.path.join(demo, "at.state"), "rb").read()
flipped = bytearray(good)
flipped[len(good) // 2] ^= 0x40
other_version = bytearray(good)
other_version[8:12] = struct.pack("<I", 2)
cases = [
    ("truncated", good[: len(good) // 2], "demo.img", "it is damaged (its sizes do not match the file)"),
    ("cut inside the header", good[:20], "demo.img", "it is not a save state"),
    ("a flipped byte", bytes(flipped), "demo.img", "it is damaged (its checksum does not match)"),
    ("not a state at all", b"PNG and then some bytes that are not a state" * 2, "demo.img", "it is not a save state"),
    ("another format version", bytes(other_version), "demo.img",
     "it is of save state format 2; this player reads format 1"),
]
for label, data, image, message in cases:
    refused(label, data, image, demo, message)
shutil.copy(os.path.join(work, "paint_scene", "paint_scene.img"), demo)
refused("another game's state", good, "paint_scene.img", demo, "it was saved by another game")
r = subprocess.run([a.player, "--headless", "--load-state", "missing.state", "demo.img"], cwd=demo, env=base_env,
                   capture_output=True, text=True, timeout=60)
if r.returncode != 26 or "ornqx: cannot load the state missing.state: it cannot be opened" not in r.stderr:
    failures.append(f"a missing state file: status {r.returncode}, {r.stderr[-200:]}")

# The hot keys: Ctrl+F5 at frame 100 saves to slot 1, Ctrl+F9 at frame 160
# loads it; the run then goes on from frame 101 and ends at frame 300 with
# the frames of the run that never went back.
with open(os.path.join(demo, "keys.txt"), "w") as f:
    f.write("100 key_down Left Ctrl\n100 key_down F5\n101 key_up F5\n101 key_up Left Ctrl\n"
            "160 key_down Left Ctrl\n160 key_down F9\n161 key_up F9\n161 key_up Left Ctrl\n")
whole = run(demo, "demo.img", [], dict(base_env, ORNQX_MAX_FRAMES="300"), [], "whole")
keys = run(demo, "demo.img", [], dict(base_env, ORNQX_MAX_FRAMES="300", ORNQX_INPUT="keys.txt"), [], "keys")
slot_folder = glob.glob(os.path.join(work, "data", "ornqx", "*"))
if "ornqx: saved the state to slot 1" not in keys[4] or "ornqx: loaded the state of slot 1" not in keys[4]:
    failures.append(f"hot keys: no save and load reported: {keys[4][-300:]}")
elif len(slot_folder) != 1 or not os.path.exists(os.path.join(slot_folder[0], "slot1.state")):
    failures.append(f"hot keys: slot 1 is not in the game's data folder: {slot_folder}")
else:
    with open(os.path.join(slot_folder[0], "slot1.png"), "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            failures.append("hot keys: the slot's thumbnail is not a PNG")
    if keys[3] != whole[3]:
        failures.append("hot keys: the frames after going back differ from the run that did not")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
