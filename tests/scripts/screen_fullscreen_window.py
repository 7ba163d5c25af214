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
    script_support.require_imagemagick("full screen is")
    script_support.fresh_folder(a.work)
    image = script_support.assemble_text(a.tools_dir, a.work, "red", PROGRAM)
    failures = []
    shots = [0]
    with script_support.desktop(a.work, "full screen is", needs=("xdotool", "import")) as desk:
        env = desk.environment(XDG_CONFIG_HOME=os.path.join(a.work, "no-config"))

        def red_box():
            """Size and place of the red on the screen, as WxH+X+Y."""
            shots[0] += 1
            shot = desk.screenshot(os.path.join(a.work, f"shot{shots[0]}.png"))
            return script_support.colour_area(shot, (252, 0, 0), offset=True)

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
            wid = desk.find_window(seconds=5)
            if wid:
                desk.xdo("windowfocus", "--sync", wid)
            desk.xdo("key", "alt+Return")

        for name, args in (("--fullscreen", ["--fullscreen"]),
                           ("--fullscreen --scale 2", ["--fullscreen", "--scale", "2"])):
            proc = desk.start([a.player, "--no-splash"] + args + [image], env, cwd=a.work,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            expect(f"started with {name}", FULL)
            if name == "--fullscreen":
                alt_enter()
                expect("after Alt+Enter, a window again", WINDOW)
                alt_enter()
                expect("after another Alt+Enter, full screen again", FULL)
            script_support.stop(proc, grace=20)
    for f in failures:
        print("FAIL:", f)
    print("full screen: " + ("all checks pass" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
