#!/usr/bin/env python3
"""Runs the player in a real SDL2 window under Xvfb and checks screenshots:
the start-up splash, a palette change that shows at once, the default
scale (3), ORNQX_SCALE, the 4:3 view of ORNQX_ASPECT, ORNQX_FULLSCREEN and a mode change that
keeps the window on the screen; with xdotool, the pointer both ways and the
snapshot hot key through real key events. Skips (exit 0 with
a message) where Xvfb or ImageMagick is absent."""
import argparse
import os
import shutil
import subprocess
import sys
import time

PROGRAM = """
    set_color(0, 63, 0, 0)      ; colour 0 (the whole empty screen) turns red
    loop
        frame
    end
"""
# The pointer both ways and a hot key through real key events: the program
# puts the pointer at (200, 100), then waits for a click and shows where it was.
PROGRAM_POINTER = """
    set_color(0, 63, 0, 0)
    frame
    let mouse.x = 200
    let mouse.y = 100
    loop
        frame
        if mouse.left
            system(mouse.x * 1000 + mouse.y)
            exit(0)
        end
    end
"""
# The same after a change to 640 x 480, which does not fit the 1280 x 1024
# screen at the scale of 3 the window has: it takes 2.
PROGRAM_640 = "    set_mode(640480)\n" + PROGRAM


def start_xvfb(work):
    """Starts Xvfb on a free display; retried, since another run may take the
    same display at the same moment."""
    for attempt in range(5):
        read_fd, write_fd = os.pipe()
        log = open(os.path.join(work, f"xvfb{attempt}.log"), "w")
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=log)
        os.close(write_fd)
        display = ":" + os.read(read_fd, 32).decode().strip()
        os.close(read_fd)
        time.sleep(0.5)
        if xvfb.poll() is None and display != ":":
            probe = subprocess.run(["import", "-display", display, "-window", "root",
                                    os.path.join(work, "probe.png")], capture_output=True)
            if probe.returncode == 0:
                return xvfb, display
        xvfb.kill()
        xvfb.wait()
        time.sleep(0.5 + attempt)
    return None, None


def pointer_and_keys(a, display, image):
    """The window at scale 3 sits at (160, 212) of the 1280 x 1024 screen."""
    failures = []
    env = dict(os.environ)
    for k in ("ORNQX_VIDEO", "ORNQX_CLOCK", "ORNQX_SCALE", "ORNQX_ASPECT", "ORNQX_FULLSCREEN"):
        env.pop(k, None)
    env.update({"DISPLAY": display, "SDL_VIDEODRIVER": "x11", "SDL_AUDIODRIVER": "dummy", "ORNQX_AUDIO": "none",
                "ORNQX_SPLASH": "0", "ORNQX_TRACE": "builtins"})
    work = os.path.join(a.work, "pointer")
    os.makedirs(work, exist_ok=True)
    proc = subprocess.Popen([a.player, image], env=env, cwd=work, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    xdo = lambda *args: subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display},
                                       capture_output=True, text=True)
    try:
        time.sleep(1.5)
        # Game (200, 100) is window pixel (601, 301) at scale 3 (pixel centres).
        loc = xdo("getmouselocation", "--shell").stdout
        pos = dict(line.split("=") for line in loc.split())
        want = (160 + 200 * 3 + 1, 212 + 100 * 3 + 1)
        if abs(int(pos["X"]) - want[0]) > 1 or abs(int(pos["Y"]) - want[1]) > 1:
            failures.append(f"pointer put at (200, 100) is at screen {pos['X']},{pos['Y']}, expected about {want}")
        # Control+Alt+P writes a snapshot; the pointer over the window gives it the keys.
        xdo("keydown", "ctrl+alt+p")
        time.sleep(0.5)
        xdo("keyup", "ctrl+alt+p")
        time.sleep(0.5)
        if not os.path.exists(os.path.join(work, "SNAP0000.PCX")):
            failures.append("Control+Alt+P in the window wrote no SNAP0000.PCX")
        # A click at screen (461, 362) is game pixel (100, 50).
        xdo("mousemove", "461", "362")
        time.sleep(0.3)
        xdo("mousedown", "1")  # held over a few frames, so that the program sees it
        time.sleep(0.5)
        xdo("mouseup", "1")
        try:
            _, err = proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            _, err = proc.communicate()
            failures.append("the click did not end the program")
        if "builtin system(100050) -> 0" not in err:
            failures.append("the click was not seen at game pixel (100, 50): " +
                            " | ".join(l for l in err.splitlines() if "system(" in l))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--tools-dir", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    for tool in ("Xvfb", "import"):
        if not shutil.which(tool):
            print(f"SKIPPED: {tool} is not installed; the real window is not tested")
            return 0
    convert = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else None
    if not convert:
        print("SKIPPED: ImageMagick convert is not installed")
        return 0
    if os.path.isdir(a.work):
        shutil.rmtree(a.work)
    os.makedirs(a.work)
    src = os.path.join(a.work, "red.s")
    with open(src, "w") as f:
        f.write(PROGRAM)
    image = os.path.join(a.work, "red.img")
    subprocess.run([os.path.join(a.tools_dir, "ornasm"), src, "-o", image], check=True)
    src640 = os.path.join(a.work, "red640.s")
    with open(src640, "w") as f:
        f.write(PROGRAM_640)
    image640 = os.path.join(a.work, "red640.img")
    subprocess.run([os.path.join(a.tools_dir, "ornasm"), src640, "-o", image640], check=True)

    src_pointer = os.path.join(a.work, "pointer.s")
    with open(src_pointer, "w") as f:
        f.write(PROGRAM_POINTER)
    image_pointer = os.path.join(a.work, "pointer.img")
    subprocess.run([os.path.join(a.tools_dir, "ornasm"), src_pointer, "-o", image_pointer], check=True)

    xvfb, display = start_xvfb(a.work)
    if not xvfb:
        print("FAIL: Xvfb did not start")
        return 1
    failures = []
    try:
        def run(name, extra_env, shots, img=image):
            """Starts the player, takes screenshots at the given times (s), ends it."""
            env = dict(os.environ)
            for k in ("ORNQX_VIDEO", "ORNQX_CLOCK", "ORNQX_SCALE", "ORNQX_ASPECT", "ORNQX_SPLASH", "ORNQX_FULLSCREEN"):
                env.pop(k, None)
            env.update({"DISPLAY": display, "SDL_VIDEODRIVER": "x11", "SDL_AUDIODRIVER": "dummy",
                        "ORNQX_AUDIO": "none"})
            env.update(extra_env)
            proc = subprocess.Popen([a.player, img], env=env, cwd=a.work,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            files = []
            start = time.time()
            for i, t in enumerate(shots):
                time.sleep(max(0, start + t - time.time()))
                out = os.path.join(a.work, f"{name}{i}.png")
                subprocess.run(["import", "-display", display, "-window", "root", out], check=True)
                files.append(out)
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            return files

        def pixel(shot, x, y):
            out = subprocess.run([convert, shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                                 capture_output=True, check=True).stdout
            return tuple(out[:3])

        def red_box(shot):
            """Width x height of the area of the picture's red (252, 0, 0)."""
            out = subprocess.run([convert, shot, "-fill", "black", "-fuzz", "3%", "+opaque", "rgb(252,0,0)",
                                  "-trim", "-format", "%wx%h", "info:"], capture_output=True, text=True, check=True)
            return out.stdout.strip()

        def close(c, want, tol=6):
            return all(abs(x - y) <= tol for x, y in zip(c, want))

        # Default: the splash for five seconds at scale 3, then the red screen.
        splash, after = run("default", {}, [1.5, 7.0])
        # Splash pixel (5, 100) is sky (157, 76, 80); the window is centred.
        x0, y0 = (1280 - 960) // 2, (1024 - 600) // 2
        c = pixel(splash, x0 + 5 * 3 + 1, y0 + 100 * 3 + 1)
        if not close(c, (157, 76, 80)):
            failures.append(f"splash: sky pixel is {c}, expected about (157, 76, 80)")
        if red_box(after) != "960x600":
            failures.append(f"default window: red area {red_box(after)}, expected 960x600")

        (scaled,) = run("scale2", {"ORNQX_SPLASH": "0", "ORNQX_SCALE": "2"}, [1.5])
        if red_box(scaled) != "640x400":
            failures.append(f"ORNQX_SCALE=2: red area {red_box(scaled)}, expected 640x400")

        (aspect,) = run("aspect", {"ORNQX_SPLASH": "0", "ORNQX_ASPECT": "1"}, [1.5])
        if red_box(aspect) != "960x720":
            failures.append(f"ORNQX_ASPECT=1: red area {red_box(aspect)}, expected 960x720")

        # Full screen starts and shows the picture. Without a window manager
        # the X server does not resize the window, so only the picture is
        # checked, not the size of the full-screen view.
        (full,) = run("full", {"ORNQX_SPLASH": "0", "ORNQX_FULLSCREEN": "1"}, [1.5])
        if not close(pixel(full, 640, 512), (252, 0, 0)):
            failures.append(f"ORNQX_FULLSCREEN=1: centre pixel {pixel(full, 640, 512)}, expected red")

        (big,) = run("mode640", {"ORNQX_SPLASH": "0"}, [2.0], image640)
        if red_box(big) != "1280x960":
            failures.append(f"set_mode(640480): red area {red_box(big)}, expected 1280x960")

        if shutil.which("xdotool"):
            failures += pointer_and_keys(a, display, image_pointer)
        else:
            print("SKIPPED: xdotool is not installed; pointer and hot keys in the window are not tested")
    finally:
        xvfb.terminate()
        xvfb.wait()
    for f in failures:
        print("FAIL:", f)
    print(f"{8 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
