#!/usr/bin/env python3
"""Runs the player in a real SDL2 window under Xvfb and checks screenshots:
the start-up splash, a palette change that shows at once, the default
scale (3), ORNQX_SCALE, the 4:3 view of ORNQX_ASPECT, ORNQX_FULLSCREEN and a mode change that
keeps the window on the screen; with xdotool, the pointer both ways and the
snapshot hot key through real key events. Skips (reported to ctest)
where Xvfb, ImageMagick or xdotool is absent."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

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


def poll(test, timeout):
    """Repeats test until it gives None or the time is up; its last word."""
    end = time.time() + timeout
    while True:
        complaint = test()
        if complaint is None or time.time() > end:
            return complaint
        time.sleep(0.25)


def pointer_and_keys(a, desk, image):
    """The window at scale 3 sits at (160, 212) of the 1280 x 1024 screen."""
    failures = []
    env = desk.environment(ORNQX_SPLASH="0", ORNQX_TRACE="builtins")
    work = os.path.join(a.work, "pointer")
    os.makedirs(work, exist_ok=True)
    proc = desk.start([a.player, image], env, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                      text=True)
    xdo = desk.xdo
    # Game (200, 100) is window pixel (601, 301) at scale 3 (pixel centres).
    want = (160 + 200 * 3 + 1, 212 + 100 * 3 + 1)

    def pointer_placed():
        pos = dict(line.split("=") for line in xdo("getmouselocation", "--shell").stdout.split())
        if abs(int(pos["X"]) - want[0]) <= 1 and abs(int(pos["Y"]) - want[1]) <= 1:
            return None
        return f"pointer put at (200, 100) is at screen {pos['X']},{pos['Y']}, expected about {want}"
    complaint = poll(pointer_placed, 15)
    if complaint:
        failures.append(complaint)
    # Control+Alt+P writes a snapshot; the pointer over the window gives it the keys.
    xdo("keydown", "ctrl+alt+p")
    snap = os.path.join(work, "SNAP0000.PCX")
    complaint = poll(lambda: None if os.path.exists(snap) else "Control+Alt+P wrote no SNAP0000.PCX", 10)
    xdo("keyup", "ctrl+alt+p")
    if complaint:
        failures.append(complaint)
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
    return failures


def main():
    a = script_support.arguments()
    script_support.require_imagemagick("the real window is")
    script_support.fresh_folder(a.work)
    image = script_support.assemble_text(a.tools_dir, a.work, "red", PROGRAM)
    image640 = script_support.assemble_text(a.tools_dir, a.work, "red640", PROGRAM_640)
    image_pointer = script_support.assemble_text(a.tools_dir, a.work, "pointer", PROGRAM_POINTER)
    with script_support.desktop(a.work, "the real window is", needs=("xdotool", "import")) as desk:
        failures = check_window(a, desk, image, image640, image_pointer)
    for f in failures:
        print("FAIL:", f)
    print(f"{max(0, 8 - len(failures))} passed, {len(failures)} failed")
    return 1 if failures else 0


def check_window(a, desk, image, image640, image_pointer):
    failures = []

    def shot(name):
        return desk.screenshot(os.path.join(a.work, name + ".png"))

    pixel = script_support.pixel

    def red_box(path):
        """Width x height of the area of the picture's red (252, 0, 0)."""
        return script_support.colour_area(path, (252, 0, 0))

    def close(c, want, tol=6):
        return all(abs(x - y) <= tol for x, y in zip(c, want))

    def run(name, extra_env, checks, img=image):
        """Starts the player; each check (not before, deadline, test) takes
        screenshots from its start time until its test passes (None) or its
        deadline passes (the test's last complaint is a failure)."""
        proc = desk.start([a.player, img], desk.environment(**extra_env), cwd=a.work,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = time.time()
        for i, (not_before, deadline, test) in enumerate(checks):
            time.sleep(max(0, start + not_before - time.time()))
            while True:
                complaint = test(shot(f"{name}{i}"))
                if complaint is None:
                    break
                if time.time() > start + deadline:
                    failures.append(f"{name}: {complaint}")
                    break
                time.sleep(0.25)
        script_support.stop(proc)

    def red_area(want):
        return lambda path: None if red_box(path) == want else f"red area {red_box(path)}, expected {want}"

    # Default: the splash for five seconds at scale 3, then the red screen.
    # Splash pixel (5, 100) is sky (157, 76, 80); the window is centred.
    x0, y0 = (1280 - 960) // 2, (1024 - 600) // 2

    def splash_sky(path):
        c = pixel(path, x0 + 5 * 3 + 1, y0 + 100 * 3 + 1)
        return None if close(c, (157, 76, 80)) else f"splash sky pixel {c}, expected about (157, 76, 80)"

    run("default", {}, [(0.3, 4.5, splash_sky), (5.0, 20, red_area("960x600"))])
    run("scale2", {"ORNQX_SPLASH": "0", "ORNQX_SCALE": "2"}, [(0.3, 15, red_area("640x400"))])
    run("aspect", {"ORNQX_SPLASH": "0", "ORNQX_ASPECT": "1"}, [(0.3, 15, red_area("960x720"))])

    # Full screen starts and shows the picture. Without a window manager
    # the X server does not resize the window, so only the picture is
    # checked, not the size of the full-screen view.
    def centre_red(path):
        c = pixel(path, 640, 512)
        return None if close(c, (252, 0, 0)) else f"centre pixel {c}, expected red"
    run("full", {"ORNQX_SPLASH": "0", "ORNQX_FULLSCREEN": "1"}, [(0.3, 15, centre_red)])

    # 640 x 480 does not fit the 1280 x 1024 screen at scale 3: it takes 2.
    run("mode640", {"ORNQX_SPLASH": "0"}, [(0.5, 15, red_area("1280x960"))], image640)

    failures.extend(pointer_and_keys(a, desk, image_pointer))
    return failures


if __name__ == "__main__":
    sys.exit(main())
