#!/usr/bin/env python3
"""Assembles one end-to-end test program and runs it headless.

Expectations are comment lines at the top of the .s file:

  ; args: A B C              program arguments (after the image)
  ; env: NAME=VALUE          extra environment (repeatable)
  ; setup: COMMAND           shell command run in the work folder first (repeatable);
                             the tools (ornasm, ornpack, mkres) are on PATH and
                             $IMAGE names the assembled image
  ; run: COMMAND             run this shell command instead of "ornqx $IMAGE ARGS"
                             ($PLAYER is the player)
  ; expect-status: N         exit status (default 26)
  ; expect-stdout: TEXT      stdout lines, in order, exactly (all of them, if any given)
  ; expect-stderr: TEXT      each TEXT appears in a later stderr line than the previous one
  ; reject-stderr: TEXT      TEXT appears in no stderr line
  ; check: COMMAND           shell command run afterwards in the work folder; must exit 0

Any other comment line that starts with one lower-case word and a colon
("; expect-status:" misspelt, say) is an error, so that a mistyped
expectation cannot be silently ignored: prose comments say it otherwise.

The player runs with ORNQX_VIDEO=headless (virtual clock), ORNQX_SPLASH=0,
SDL_AUDIODRIVER=dummy and ORNQX_TRACE=builtins, so that `system(v)` (a
built-in without effect) shows v in the trace: "builtin system(v) -> 0".
"""
import argparse
import os
import re
import subprocess
import sys

import script_support

KEYS = ("args", "env", "setup", "run", "expect-status", "expect-stdout", "expect-stderr", "reject-stderr", "check")
# A comment line that reads as an expectation: one lower-case word, a colon.
KEY_LINE = re.compile(r"^[a-z][a-z_-]*$")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--asm", required=True)
    ap.add_argument("--tools-dir", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("source")
    a = ap.parse_args()
    a.player, a.asm, a.tools_dir, a.work, a.source = (os.path.abspath(x) for x in
                                                     (a.player, a.asm, a.tools_dir, a.work, a.source))

    meta = {"args": [], "env": [], "setup": [], "run": None, "status": 26,
            "stdout": [], "stderr": [], "reject": [], "check": []}
    with open(a.source, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            s = line.strip()
            if not s.startswith(";"):
                continue
            body = s[1:].strip()
            key, sep, value = body.partition(":")
            if not sep or not KEY_LINE.match(key):
                continue
            if key not in KEYS:
                print(f"{a.source}:{number}: unknown expectation '{key}:' (known: {', '.join(KEYS)})")
                return 1
            value = value.strip() if key != "expect-stdout" else value[1:] if value.startswith(" ") else value
            if key == "args":
                meta["args"] = value.split()
            elif key == "env":
                meta["env"].append(value)
            elif key == "setup":
                meta["setup"].append(value)
            elif key == "run":
                meta["run"] = value
            elif key == "expect-status":
                meta["status"] = int(value)
            elif key == "expect-stdout":
                meta["stdout"].append(value)
            elif key == "expect-stderr":
                meta["stderr"].append(value)
            elif key == "reject-stderr":
                meta["reject"].append(value)
            elif key == "check":
                meta["check"].append(value)

    script_support.fresh_folder(a.work)
    image = os.path.join(a.work, "prog.img")
    r = subprocess.run([a.asm, a.source, "-o", image], capture_output=True, text=True)
    if r.returncode != 0:
        print("assembly failed:\n" + r.stdout + r.stderr)
        return 1

    env = dict(os.environ)
    env.update({"ORNQX_VIDEO": "headless", "ORNQX_SPLASH": "0", "SDL_AUDIODRIVER": "dummy",
                "ORNQX_TRACE": "builtins", "IMAGE": image, "PLAYER": os.path.abspath(a.player),
                "SOURCE_DIR": os.path.dirname(os.path.abspath(a.source)),
                "PATH": os.path.abspath(a.tools_dir) + os.pathsep + os.path.dirname(os.path.abspath(a.player))
                + os.pathsep + env.get("PATH", "")})
    for item in meta["env"]:
        k, _, v = item.partition("=")
        env[k] = v
    for cmd in meta["setup"]:
        r = subprocess.run(cmd, shell=True, cwd=a.work, env=env, capture_output=True, text=True)
        if r.returncode != 0:
            print(f"setup failed: {cmd}\n{r.stdout}{r.stderr}")
            return 1

    if meta["run"]:
        r = subprocess.run(meta["run"], shell=True, cwd=a.work, env=env, capture_output=True, timeout=120)
    else:
        r = subprocess.run([a.player, image] + meta["args"], cwd=a.work, env=env, capture_output=True, timeout=120)
    out = r.stdout.decode("latin-1")
    err = r.stderr.decode("latin-1")
    failures = []
    if r.returncode != meta["status"]:
        failures.append(f"exit status {r.returncode}, expected {meta['status']}")
    if meta["stdout"]:
        got = out.splitlines()
        if got != meta["stdout"]:
            failures.append("stdout differs:\n  expected: %r\n  got:      %r" % (meta["stdout"], got))
    lines = err.splitlines()
    pos = 0
    for want in meta["stderr"]:
        while pos < len(lines) and want not in lines[pos]:
            pos += 1
        if pos == len(lines):
            failures.append(f"stderr lacks (in order): {want}")
            break
        pos += 1
    for bad in meta["reject"]:
        if any(bad in l for l in lines):
            failures.append(f"stderr has: {bad}")
    for cmd in meta["check"]:
        c = subprocess.run(cmd, shell=True, cwd=a.work, env=env, capture_output=True, text=True)
        if c.returncode != 0:
            failures.append(f"check failed: {cmd}\n{c.stdout}{c.stderr}")
    if failures:
        print("\n".join(failures))
        tail = "\n".join(lines[-40:])
        print(f"--- stderr (last lines) ---\n{tail}\n--- stdout ---\n{out[-2000:]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
