#!/usr/bin/env python3
"""Start-up: packaged and plain players, the capacity rule, and images that
are bad in every way a file can be (each ends with status 26 and one line
on standard error naming the file)."""
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
player = a.player
ornasm = os.path.join(a.tools_dir, "ornasm")
ornpack = os.path.join(a.tools_dir, "ornpack")
work = script_support.fresh_folder(a.work)
os.chdir(work)
env = dict(os.environ, ORNQX_VIDEO="headless", ORNQX_SPLASH="0", ORNQX_TRACE="builtins", SDL_AUDIODRIVER="dummy")
failures = []


def assemble(name, source):
    with open(name + ".s", "w") as f:
        f.write(source)
    subprocess.run([ornasm, name + ".s", "-o", name + ".img"], check=True)
    return name + ".img"


def run(cmd, cwd=None):
    r = subprocess.run(cmd, env=env, cwd=cwd or work, capture_output=True, timeout=60)
    return r.returncode, r.stderr.decode("latin-1")


def expect(what, cond, detail=""):
    if not cond:
        failures.append(f"{what}: {detail}")


# A program that reports argc and the first temporary string's address,
# which is one word past the capacity.
probe = assemble("probe", """
    system(argc)
    push_const "a"
    push_const "b"
    string_concat
    call_builtin_drop system
    exit(5)
.global t = 0
""")

# Plain player: the image is the first argument; without it, status 26.
status, err = run([player, probe, "x"])
expect("plain run", status == 5 and "system(2)" in err, err)
status, err = run([player])
expect("no image", status == 26 and "ornqx: no program image given" in err, err)
status, err = run([player, "missing.img"])
expect("missing image", status == 26 and "missing.img" in err and len(err.strip().splitlines()) == 1, err)

# Capacity: max_processes 0 gives the clamped 0x80000 words for a small program.
expect("capacity 0x80000", f"system({0x80000 + 1})" in run([player, probe])[1], "")
sized = assemble("sized", """
.max_processes 10
    push_const "a"
    push_const "b"
    string_concat
    call_builtin_drop system
.global t = 0
""")
with open(sized, "rb") as f:
    data = f.read()
h = struct.unpack_from("<10i", data, 602)
block = h[5] + h[6] + ((h[5] + h[6]) & 1)
capacity = 10 * block + h[8] + block + 2
expect("capacity from max_processes", f"system({capacity + 1})" in run([player, sized])[1], f"capacity {capacity}")

# With max_processes 0 the capacity never exceeds 0x200000 words: 128 blocks
# of 20046 words would need more.
wide = assemble("wide", """
.local big[20000]
    push_const "a"
    push_const "b"
    string_concat
    call_builtin_drop system
.global t = 0
""")
expect("capacity 0x200000", f"system({0x200000 + 1})" in run([player, wide])[1], "")

# Bad images: each refused with status 26 and one line naming the file.
with open(probe, "rb") as f:
    good = f.read()
hdr = list(struct.unpack_from("<10i", good, 602))
stream = good[642:]


def image(selector=0x6A, header=None, body=None):
    b = bytearray(good[:602])
    b[2] = selector
    b += struct.pack("<10i", *(header or hdr))
    b += body if body is not None else stream
    return bytes(b)


bad = {
    "selector_73": (image(selector=0x73), "unknown stub"),
    "truncated_stub": (good[:2], "truncated"),
    "truncated_header": (good[:620], "truncated"),
    "bad_stream": (image(body=b"\x78\x9c" + b"\xff" * 40), "does not decompress"),
    "cut_stream": (image(body=stream[: len(stream) // 2]), "does not decompress"),
    "lying_length": (image(header=hdr[:9] + [hdr[9] - 100]), "does not decompress"),
    "huge_length": (image(header=hdr[:9] + [0x7FFFFFF0]), "needs more memory"),
    "bad_public_len": (image(header=hdr[:6] + [3] + hdr[7:]), "inconsistent header"),
    "huge_processes": (image(header=hdr[:3] + [0x7FFFFFFF] + hdr[4:]), "inconsistent header"),
    "flags": (image(header=[2] + hdr[1:]), "unknown kind"),
}
for name, (content, message) in bad.items():
    path = name + ".img"
    with open(path, "wb") as f:
        f.write(content)
    status, err = run([player, path])
    lines = [l for l in err.splitlines() if l.startswith("ornqx:")]
    expect(f"bad image {name}", status == 26 and len(lines) == 1 and message in lines[0] and path in lines[0],
           f"status {status}, stderr {err!r}")

# The 11984-byte stub is accepted too.
with open("bigstub.img", "wb") as f:
    f.write(bytes(bytearray(good[:2]) + bytes([0x90]) + bytes(11984 - 3)) + good[602:])
expect("stub 0x90", run([player, "bigstub.img"])[0] == 5, "")

# Packaged player: player + image + trailer. It runs its own image, with
# or without arguments (an argument is only counted in argc).
subprocess.run([ornpack, "exe", "--player", player, "--image", probe, "-o", "game"], check=True)
status, err = run(["./game"])
expect("packaged run", status == 5 and "system(0)" in err, err)
status, err = run(["./game", "other.img", "y"])
expect("packaged with arguments", status == 5 and "system(2)" in err, err)
# Started without arguments it changes into "resources" first (when there is one).
os.makedirs("elsewhere/resources")
shutil.copy("game", "elsewhere/game")
status, err = run(["./game"], cwd=os.path.join(work, "elsewhere"))
expect("packaged in resources", status == 5, err)

# A trailer "QX" with exec_size 0 is not a packaged player.
with open(player, "rb") as f:
    body = f.read()
with open("notpacked", "wb") as f:
    f.write(body + struct.pack("<II", 0, 0) + b"QX")
os.chmod("notpacked", 0o755)
status, err = run(["./notpacked"])
expect("exec_size 0", status == 26 and "no program image given" in err, err)

if failures:
    print("\n".join(failures))
    sys.exit(1)
