"""What the scripted tests share: their arguments, a fresh work folder,
reporting a skip to ctest, assembling a program, and an X server of their
own for the tests with a real window."""
import argparse
import contextlib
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


def assemble_text(tools_dir, work, name, text):
    """Writes the assembly `text` as NAME.s in `work` and assembles it; the
    image's path."""
    source, image = os.path.join(work, name + ".s"), os.path.join(work, name + ".img")
    with open(source, "w") as f:
        f.write(text)
    assemble(tools_dir, source, image)
    return image


# ImageMagick's convert, not another program of that name.
CONVERT = "/usr/bin/convert"


def require_imagemagick(what):
    """Skips the test when ImageMagick (convert and import) is not installed."""
    if not os.path.exists(CONVERT):
        skip(f"ImageMagick convert is not installed; {what} not tested")
    require(["import"], what)


def pixel(path, x, y):
    """The colour (r, g, b) of the picture's pixel (x, y)."""
    out = subprocess.run([CONVERT, path, "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return tuple(out[:3])


def colour_area(path, rgb, offset=False):
    """Width x height (and, with `offset`, +X+Y) of the box around the
    picture's pixels of colour `rgb`."""
    out = subprocess.run([CONVERT, path, "-fill", "black", "-fuzz", "3%", "+opaque", "rgb(%d,%d,%d)" % rgb,
                          "-trim", "-format", "%wx%h%O" if offset else "%wx%h", "info:"],
                         capture_output=True, text=True, check=True)
    return out.stdout.strip()


def stop(proc, grace=10):
    """Ends a program that may still run: asked first, then killed."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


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


def _xdotool_answers(display):
    return subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, timeout=20).returncode == 0


def _screenshots_work(display):
    return subprocess.run(["import", "-display", display, "-window", "root", "png:-"],
                          capture_output=True, timeout=30).returncode == 0


# What a tool the test needs must do on a new display before the test starts.
_TOOL_READY = {"xdotool": _xdotool_answers, "import": _screenshots_work}

# Held while a display number is chosen and its server comes up, by every
# test run on this machine: two servers started side by side (suites of
# several builds at once) would otherwise take the same display.
_XVFB_LOCK = "/tmp/ornqx-xvfb-start.lock"
_FIRST_DISPLAY = 90


def _free_display():
    n = _FIRST_DISPLAY
    while os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return f":{n}"


def start_xvfb(work, ready=(), attempts=2, seconds=30):
    """Starts Xvfb (1280 x 1024) on a free display and waits until it answers
    and every `ready(display)` holds; when it does not within `seconds`,
    tried once more on another display. Returns the server and its display,
    or (None, None), with the servers' logs in `work`."""
    import fcntl
    with open(_XVFB_LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for attempt in range(attempts):
            display = _free_display()
            with open(os.path.join(work, f"xvfb{attempt}.log"), "w") as log:
                xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                        stdout=log, stderr=log)
            deadline = time.time() + seconds
            while xvfb.poll() is None and time.time() < deadline:
                if _answers(display) and all(r(display) for r in ready):
                    return xvfb, display
                time.sleep(0.2)
            stop(xvfb, grace=5)
            # A server that died may leave its lock file: the next try takes the next number.
    return None, None


class Desktop:
    """An X server of the test's own and the programs started on it."""

    def __init__(self, display):
        self.display = display
        self._started = []

    def environment(self, **settings):
        """The environment of a player with a real window here (window_environment)."""
        return window_environment(self.display, **settings)

    def start(self, args, env=None, **popen):
        """Starts a program (by default with a player's window environment);
        it is stopped when the desktop closes, whatever happened."""
        proc = subprocess.Popen(args, env=self.environment() if env is None else env, **popen)
        self._started.append(proc)
        return proc

    def xdo(self, *args, check=False):
        """Runs xdotool on this display."""
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                              text=True, timeout=20, check=check)

    def find_window(self, seconds=60, give_up=lambda: False):
        return find_window(dict(os.environ, DISPLAY=self.display), seconds, give_up)

    def screenshot(self, path):
        """The whole screen as a picture file."""
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True, timeout=30)
        return path

    def close(self):
        for proc in self._started:
            stop(proc)


@contextlib.contextmanager
def desktop(work, what, needs=()):
    """An X server for a test with a real window, as a Desktop. The test is
    skipped when Xvfb or one of the tools it `needs` (xdotool, import ...)
    is missing, and fails when no server comes up (an X server is there to
    be had: a failure to start is a fault, not a reason to skip). The
    programs started on it and the server are stopped at the end."""
    require(("Xvfb", *needs), what)
    server, display = start_xvfb(work, [_TOOL_READY[t] for t in needs if t in _TOOL_READY])
    if not server:
        print("FAIL: Xvfb did not start; its logs are in " + work)
        sys.exit(1)
    d = Desktop(display)
    try:
        yield d
    finally:
        d.close()
        stop(server)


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
