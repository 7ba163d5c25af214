"""What the scripted tests share: their arguments, a fresh work folder,
reporting a skip to ctest, assembling a program, and an X server of their
own for the tests with a real window."""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import time

# The exit status that tells ctest a test was skipped (the tests' SKIP_RETURN_CODE).
SKIP_STATUS = 77


def arguments(*extra):
    """The arguments every scripted test takes, as absolute paths; `extra`
    are further (name, keyword arguments) pairs."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--tools-dir", required=True)
    ap.add_argument("--work", required=True)
    for name, kwargs in extra:
        ap.add_argument(name, **kwargs)
    a = ap.parse_args()
    a.player, a.tools_dir, a.work = (os.path.abspath(x) for x in (a.player, a.tools_dir, a.work))
    return a


def fresh_folder(path):
    """Empties the folder (made if missing): each run starts clean."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def skip(why):
    """Ends the test as skipped, saying why."""
    print(f"SKIPPED: {why}")
    sys.exit(SKIP_STATUS)


def require(tools, what):
    """Skips the test when one of the programs is not installed."""
    for tool in tools:
        if not shutil.which(tool):
            skip(f"{tool} is not installed; {what} not tested")


def assemble(tools_dir, source, image):
    subprocess.run([os.path.join(tools_dir, "ornasm"), source, "-o", image], check=True)


def _answers(display):
    """The X server of the display takes a client: the connection set-up of
    the X protocol (version 11, no authorisation) is accepted."""
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(2)
            s.connect(f"/tmp/.X11-unix/X{display.lstrip(':')}")
            s.sendall(b"l\0" + (11).to_bytes(2, "little") + bytes(8))
            return s.recv(1) == b"\x01"
    except OSError:
        return False


def start_xvfb(work, probe=None, attempts=5):
    """Starts Xvfb (1280 x 1024) on a free display and waits until it answers
    (and `probe(display)`, when given, holds); tried again on a new display,
    since servers started side by side can take the same one. Returns the
    server and its display, or (None, None)."""
    for attempt in range(attempts):
        read_fd, write_fd = os.pipe()
        with open(os.path.join(work, f"xvfb{attempt}.log"), "w") as log:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=log)
        os.close(write_fd)
        display = ":" + os.read(read_fd, 32).decode().strip()
        os.close(read_fd)
        deadline = time.time() + 10
        while display != ":" and xvfb.poll() is None and time.time() < deadline:
            if _answers(display) and (probe is None or probe(display)):
                return xvfb, display
            time.sleep(0.2)
        xvfb.kill()
        xvfb.wait()
        time.sleep(0.5 + attempt)
    return None, None


def window_environment(display, **settings):
    """The environment of a player with a real window on `display`: none of
    the test run's own ORNQX_ settings (headless video, the virtual clock, a
    scale, scripted input ...), SDL on X11 without sound, then `settings`.
    In sanitised builds the leak check is off: the desktop libraries SDL
    loads for a real window (and unloads at the end, so their frames cannot
    be named) keep a few blocks, and the check would see only theirs."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_")}
    env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", ORNQX_AUDIO="none")
    env.update(settings)
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    return env


def find_window(env, seconds=60, give_up=lambda: False):
    """The id of the player's window, found by its caption with xdotool once
    it appears (asked again while windows are being made); None after
    `seconds`, or as soon as `give_up()` holds."""
    deadline = time.time() + seconds
    while time.time() < deadline and not give_up():
        found = subprocess.run(["xdotool", "search", "--name", "ORNQX 3.01"], env=env, capture_output=True,
                               text=True, timeout=20)
        ids = found.stdout.split() if found.returncode == 0 else []
        if ids:
            return ids[0]
        time.sleep(0.2)
    return None


def write_true_colour_png(path, width, height, rgba):
    """A small true-colour PNG with alpha: `rgba` four bytes a pixel, row
    after row (indexed pictures: indexed_png.write)."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
