#!/usr/bin/env python3
"""Full screen fills the screen under an X server without a window manager
(Xvfb, 1280 x 1024): started full screen, the 320 x 200 picture is shown at
the largest whole scale that fits the whole screen (4: 1280 x 800,
centred), whatever the window scale asked; Alt+Enter gives the window back
its size and place, and the next Alt+Enter fills the screen again. Checked
on screenshots. Skips (reported to ctest) where Xvfb, xdotool or
ImageMagick is absent."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

PROGRAM = """
    set_color(0, 63, 0, 0)      ; the whole empty screen red
    loop
        frame
    end
"""
FULL = "1280x800+0+112"
WINDOW = "960x600+160+212"


def main():
    a = script_support.arguments()
    script_support.require(("Xvfb", "xdotool", "import"), "full screen is")
    convert = "/usr/bin/convert"  # ImageMagick's, not another program of that name
    if not os.path.exists(convert):
        script_support.skip("ImageMagick convert is not installed; full screen is not tested")
    script_support.fresh_folder(a.work)
    src = os.path.join(a.work, "red.s")
    with open(src, "w") as f:
        f.write(PROGRAM)
    image = os.path.join(a.work, "red.img")
    script_support.assemble(a.tools_dir, src, image)
    xvfb, display = script_support.start_xvfb(
        a.work, lambda d: subprocess.run(["import", "-display", d, "-window", "root", "png:-"],
                                         capture_output=True).returncode == 0)
    if not xvfb:
        print("FAIL: Xvfb did not start")
        return 1
    env = {k: v for k, v in os.environ.items() if not k.startswith("ORNQX_")}
    env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", ORNQX_AUDIO="none",
               XDG_CONFIG_HOME=os.path.join(a.work, "no-config"))
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    failures = []
    shots = [0]

    def red_box():
        """Size and place of the red on the screen, as WxH+X+Y."""
        shots[0] += 1
        path = os.path.join(a.work, f"shot{shots[0]}.png")
        subprocess.run(["import", "-display", display, "-window", "root", path], check=True)
        return subprocess.run([convert, path, "-fill", "black", "-fuzz", "3%", "+opaque", "rgb(252,0,0)", "-trim",
                               "-format", "%wx%h%O", "info:"], capture_output=True, text=True).stdout.strip()

    def expect(what, want, timeout=15):
        deadline = time.time() + timeout
        while True:
            got = red_box()
            if got == want:
                return
            if time.time() > deadline:
                failures.append(f"{what}: red area {got}, expected {want}")
                return
            time.sleep(0.3)

    def alt_enter():
        wid = subprocess.run(["xdotool", "search", "--name", "ORNQX 3.01"], env=env, capture_output=True,
                             text=True).stdout.split()
        if wid:
            subprocess.run(["xdotool", "windowfocus", "--sync", wid[0]], env=env, capture_output=True)
        subprocess.run(["xdotool", "key", "alt+Return"], env=env, capture_output=True)

    try:
        for name, args in (("--fullscreen", ["--fullscreen"]), ("--fullscreen --scale 2", ["--fullscreen", "--scale", "2"])):
            proc = subprocess.Popen([a.player, "--no-splash"] + args + [image], env=env, cwd=a.work,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                expect(f"started with {name}", FULL)
                if name == "--fullscreen":
                    alt_enter()
                    expect("after Alt+Enter, a window again", WINDOW)
                    alt_enter()
                    expect("after another Alt+Enter, full screen again", FULL)
            finally:
                proc.terminate()
                proc.wait(timeout=20)
    finally:
        xvfb.terminate()
        xvfb.wait()
    for f in failures:
        print("FAIL:", f)
    print("full screen: " + ("all checks pass" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
