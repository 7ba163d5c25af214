#!/usr/bin/env python3
"""Checks what ornpack writes with independent readers: pack files with
Python's zlib, archives with Python's zipfile, and texts blocks with a
separate implementation of the byte generator that scrambles them."""
import os
import struct
import subprocess
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

TEXTS_KEY = b"OrQx"  # the texts key of src/files/keys.h


def rndb(state):
    a = state[127]
    i = (a + state[a]) % 128
    if i == 127:
        i = 0
    state[127] = i
    state[i] = (a + state[i] + 1) % 256
    return state[i]


def coder(data, key):
    state = bytearray(struct.pack("<I", len(data)) * 32)
    for k, c in enumerate(key[:127]):
        state[k] ^= c
    state[127] &= 0x7F
    for _ in range(2048):
        rndb(state)
    return bytes(b ^ rndb(state) for b in data)


def run(tools, *args):
    r = subprocess.run([os.path.join(tools, "ornpack"), *args], capture_output=True, text=True)
    return r.returncode, r.stderr


def main():
    a = script_support.arguments()
    script_support.fresh_folder(a.work)
    os.chdir(a.work)
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    files = {"ships.fpg": bytes(range(256)) * 40, "Level1.Map": b"map bytes", "empty.dat": b""}
    os.makedirs("gfx")
    for name, data in files.items():
        with open(os.path.join("gfx", name), "wb") as f:
            f.write(data)

    # Pack file: header, keys, directory and zlib members.
    rc, err = run(a.tools_dir, "dat", "game.pak", "--key", "12345678", "--key", "9abcdef0",
                  *[os.path.join("gfx", n) for n in files])
    check(rc == 0, "ornpack dat failed: " + err)
    pak = open("game.pak", "rb").read()
    check(pak[:7] == b"dat\x1a\x0d\x0a\x00", "pack signature")
    keys = struct.unpack("<3I", pak[8:20])
    check(keys == (0x12345678, 0x9ABCDEF0, 0x12345678), "pack keys %r" % (keys,))
    (count,) = struct.unpack("<i", pak[20:24])
    check(count == 3, "pack count %d" % count)
    for k, (name, data) in enumerate(files.items()):
        entry = pak[24 + 28 * k: 52 + 28 * k]
        stored = entry[:16].split(b"\0")[0].decode()
        offset, packed, unpacked = struct.unpack("<3i", entry[16:])
        check(stored == name.upper(), "member name %s" % stored)
        check(unpacked == len(data), "member length of %s" % name)
        check(zlib.decompress(pak[offset:offset + packed]) == data, "member bytes of %s" % name)
    rc, _ = run(a.tools_dir, "dat", "bad.pak", "--key", "1", "gfx/a_name_of_16_c.x")
    check(rc != 0 and not os.path.exists("bad.pak"), "a member name over 15 characters is refused")

    # Archive: members under the names given.
    rc, err = run(a.tools_dir, "zip", "data.orn", "fpg/ships.fpg=gfx/ships.fpg", "gfx/Level1.Map")
    check(rc == 0, "ornpack zip failed: " + err)
    with zipfile.ZipFile("data.orn") as z:
        check(z.namelist() == ["fpg/ships.fpg", "gfx/Level1.Map"], "archive names %r" % z.namelist())
        check(z.read("fpg/ships.fpg") == files["ships.fpg"], "archive member bytes")
        check(z.testzip() is None, "archive checks")

    # Texts blocks, plain and scrambled, after a copy of the player.
    with open("texts.txt", "wb") as f:
        f.write(b'1 "first" "second"\r91 "DEMO"\r')
    texts = open("texts.txt", "rb").read()
    player = open(a.player, "rb").read()
    for scramble in (False, True):
        out = "scrambled" if scramble else "plain"
        rc, err = run(a.tools_dir, "texts", out, a.player, "texts.txt", *(["--scramble"] if scramble else []))
        check(rc == 0, "ornpack texts failed: " + err)
        b = open(out, "rb").read()
        (length,) = struct.unpack("<I", b[-4:])
        block = b[-4 - length:-4]
        check(b[:len(player)] == player, "player bytes kept")
        check(os.access(out, os.X_OK), "still executable")
        if scramble:
            check(block[:4] == b"Zk!\0", "scrambled header")
            check(coder(block[4:], TEXTS_KEY) == texts, "scrambled block reads back")
        else:
            check(block == texts, "plain block")

    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
