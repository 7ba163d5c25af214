#!/usr/bin/env python3
"""The browser build in a real browser (headless Chromium): the demo page
shows the same frame as the desktop player, takes keys, a saved file
survives a reload, a missing or damaged game file is said on the page, and
the page's download stays small.

Exit status 0 when every check passed, 1 when one failed, 77 (a skip) when
Chromium, python3-websocket or the web build (scripts/build-web.sh) is
missing."""
import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
DOWNLOAD_LIMIT = 2 * 1024 * 1024
CHECK_FRAME = 40  # the demo frame compared with the desktop player's capture
MEASURE_FRAMES = 2000

try:
    import websocket  # noqa: F401  (Debian: python3-websocket)
except ImportError:
    # The machine's own Python has Debian's modules where another may not.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    print("SKIP: python3-websocket is not installed")
    sys.exit(SKIP)

sys.path.insert(0, HERE)
import browser  # noqa: E402


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


def ornpack_web(tools, web, game, files, out, *extra):
    subprocess.run([os.path.join(tools, "ornpack"), "web", game, *files, "--player", web, "-o", out, *extra],
                   check=True)


def make_site(args, site):
    """The pages under test, side by side on one server."""
    demo_dir = os.path.join(args.native, "examples")
    with open(os.path.join(demo_dir, "demo_files.txt")) as f:
        image, *demo = [os.path.join(demo_dir, n) for n in f.read().split()]
    # The demo from this build's files (a web build made earlier may hold
    # an older demo).
    ornpack_web(args.tools, args.web, image, demo, os.path.join(site, "demo"), "--caption", "ORNQX demo")
    # A game that keeps a count in a file (saves.s).
    saves_img = os.path.join(site, "saves.img")
    subprocess.run([os.path.join(args.tools, "ornasm"), os.path.join(HERE, "saves.s"), "-o", saves_img], check=True)
    ornpack_web(args.tools, args.web, saves_img, [], os.path.join(site, "saves"))
    # The demo with a graphics file gone from the server.
    ornpack_web(args.tools, args.web, image, demo, os.path.join(site, "missing"))
    os.remove(os.path.join(site, "missing", "game", "demo.fpg"))
    # The demo with a cut-off program image.
    ornpack_web(args.tools, args.web, image, demo, os.path.join(site, "damaged"))
    with open(os.path.join(site, "damaged", "game", "demo.img"), "r+b") as f:
        f.truncate(300)


def native_capture(args, work):
    """The desktop player's picture of the demo at CHECK_FRAME, with its palette."""
    out = os.path.join(work, "capture")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, ORNQX_VIDEO="headless", ORNQX_CLOCK="virtual", ORNQX_SPLASH="0",
               ORNQX_CAPTURE=out, ORNQX_CAPTURE_FRAMES=str(CHECK_FRAME), ORNQX_MAX_FRAMES=str(CHECK_FRAME),
               SDL_AUDIODRIVER="dummy", ORNQX_AUDIO="none")
    subprocess.run([os.path.join(args.native, "ornqx"), "demo.img"], cwd=os.path.join(args.native, "examples"),
                   env=env, check=False, capture_output=True)
    with open(os.path.join(out, "frame%05d.png" % CHECK_FRAME), "rb") as f:
        w, h, palette, rows = browser.decode_png(f.read())
    return w, h, [[palette[i] for i in row] for row in rows]


def view_rect(game_w, game_h, out_w, out_h):
    """Where the player puts the picture in its canvas: the largest whole
    factor that fits, centred (square pixels)."""
    k = max(1, min(out_w // game_w, out_h // game_h))
    return (out_w - game_w * k) // 2, (out_h - game_h * k) // 2, k


def wait_running(b, frames=3):
    b.wait_for("window.ornqxPage && (ornqxPage.state !== 'loading' || null) && ornqxPage.state")
    state = b.evaluate("ornqxPage.state")
    if state != "running":
        raise AssertionError("the page did not start the game: %s %s" % (state, b.evaluate("ornqxPage.message")))
    b.wait_for("Module._ornqx_web_frames() >= %d" % frames)


def check_download(args, b, url):
    total = 0
    for root, _, names in os.walk(os.path.join(args.work, "site", "demo")):
        for n in names:
            with open(os.path.join(root, n), "rb") as f:
                total += len(gzip.compress(f.read(), 9))
    print("  demo page download, gzip-compressed: %d KiB" % (total // 1024))
    assert total < DOWNLOAD_LIMIT, "the demo page downloads %d bytes compressed" % total


def check_scene(args, b, url):
    gw, gh, expected = native_capture(args, args.work)
    b.open(url + "demo/index.html#env=ORNQX_CLOCK=virtual;ORNQX_SPLASH=0;ORNQX_WEB_PAUSE_AT=%d" % CHECK_FRAME)
    wait_running(b, CHECK_FRAME)
    # Two animation frames later the paused picture is on screen.
    b.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")
    rect = b.evaluate("(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                      " return [r.left, r.top, c.width, c.height, devicePixelRatio]; })()")
    left, top, cw, ch, ratio = rect
    assert ratio == 1, "the test window has a device pixel ratio of %s" % ratio
    vx, vy, k = view_rect(gw, gh, cw, ch)
    assert k >= 2, "the demo is shown at %dx in a %dx%d canvas" % (k, cw, ch)
    sw, sh, _, shot = b.screenshot()
    wrong = []
    for y in range(gh):
        for x in range(gw):
            px = int(left) + vx + x * k + k // 2
            py = int(top) + vy + y * k + k // 2
            got, want = shot[py][px], expected[y][x]
            if max(abs(g - w) for g, w in zip(got, want)) > 3:
                wrong.append((x, y, got, want))
    # Outside the picture the canvas is black (the letterbox).
    for px, py in ((int(left) + 1, int(top) + 1), (int(left) + cw - 2, int(top) + ch - 2)):
        if vx > 1 and vy > 1:
            assert shot[py][px] == (0, 0, 0), "the letterbox at %d,%d is %s" % (px, py, shot[py][px])
    assert not wrong, "%d of %d pixels differ from the desktop player's frame %d, e.g. %s" % (
        len(wrong), gw * gh, CHECK_FRAME, wrong[:5])


def check_four_by_three(args, b, url):
    """With ORNQX_ASPECT=1 the 320 x 200 picture fills the largest 4:3
    rectangle of the canvas, centred, as the desktop window shows it."""
    gw, gh, expected = native_capture(args, args.work)
    b.open(url + "demo/index.html#env=ORNQX_CLOCK=virtual;ORNQX_SPLASH=0;ORNQX_ASPECT=1;ORNQX_WEB_PAUSE_AT=%d"
           % CHECK_FRAME)
    wait_running(b, CHECK_FRAME)
    b.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")
    left, top, cw, ch = b.evaluate("(() => { const c = document.getElementById('canvas'),"
                                   " r = c.getBoundingClientRect(); return [r.left, r.top, c.width, c.height]; })()")
    h = min(ch, cw * 3 // 4)
    w = h * 4 // 3
    x0, y0 = int(left) + (cw - w) // 2, int(top) + (ch - h) // 2
    _, _, _, shot = b.screenshot()

    def near(got, want, slack):
        return max(abs(g - v) for g, v in zip(got, want)) <= slack

    # Inside, well away from edges between colours, the game's pixels.
    for gx, gy in ((2, 2), (gw - 3, gh - 3), (gw // 2, 2), (2, gh - 3)):
        px, py = x0 + (2 * gx + 1) * w // (2 * gw), y0 + (2 * gy + 1) * h // (2 * gh)
        want = expected[gy][gx]
        assert near(shot[py][px], want, 12), "game pixel %d,%d shows %s, not %s" % (gx, gy, shot[py][px], want)
    # Outside the 4:3 rectangle, black.
    for px, py in ((x0 - 3, y0 + h // 2), (x0 + w + 2, y0 + h // 2)):
        if x0 > 4:
            assert shot[py][px] == (0, 0, 0), "outside the 4:3 view at %d,%d: %s" % (px, py, shot[py][px])


def check_full_screen_button(args, b, url):
    """The page's button puts the game's stage in full screen, and the
    player's canvas follows the new size."""
    b.open(url + "demo/index.html#env=ORNQX_SPLASH=0")
    wait_running(b)
    x, y = b.evaluate("(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();"
                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
    b.wait_for("document.fullscreenElement && document.fullscreenElement.id === 'stage'", timeout=10)
    sizes = "(() => { const c = document.getElementById('canvas');" \
            " return c.width === innerWidth && c.height === innerHeight; })()"
    b.wait_for(sizes, timeout=10)


AUDIO_STATE = "(Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none')"


def check_keys_and_sound(args, b, url):
    b.open(url + "demo/index.html#env=ORNQX_SPLASH=0")
    wait_running(b)
    # The browser holds sound back until the first key press, which starts it.
    state = b.evaluate(AUDIO_STATE)
    assert state == "suspended", "before any key the sound is %s" % state
    # A first key that is no gesture for the browser (Shift) must not use
    # up the chance: the next one starts the sound.
    b.key("Shift", "ShiftLeft", 16, modifiers=8)
    b.key("a", "KeyA", 65, text="a")
    b.wait_for(AUDIO_STATE + " === 'running'", timeout=10)
    b.modifier(True, "Alt", "AltLeft", 18, 1)
    b.key("x", "KeyX", 88, modifiers=1)
    b.modifier(False, "Alt", "AltLeft", 18, 0)
    b.wait_for("ornqxPage.state === 'ended'", timeout=30)
    status = b.evaluate("ornqxPage.exitStatus")
    assert status == 26, "Alt+X ended the demo with status %s" % status


def read_count(b):
    return b.evaluate("(() => { try { const d = Module.FS.readFile(ornqxPage.gameDir + '/count.dat');"
                      " return d[0] | d[1] << 8; } catch (e) { return null; } })()")


def check_saves(args, b, url):
    b.open(url + "saves/index.html#env=ORNQX_SPLASH=0")
    wait_running(b)
    assert read_count(b) is None, "count.dat exists before the game wrote it"
    b.key("s", "KeyS", 83, text="s")
    b.wait_for("(%s) === 1" % "(() => { try { return Module.FS.readFile(ornqxPage.gameDir + '/count.dat')[0]; }"
               " catch (e) { return 0; } })()", timeout=20)
    synced = b.evaluate("ornqxPage.synced || 0")
    b.wait_for("(ornqxPage.synced || 0) >= %d" % (synced + 2), timeout=20)
    b.reload()
    wait_running(b)
    assert read_count(b) == 1, "after a reload count.dat holds %s" % read_count(b)
    # The game read the saved count: one more press saves 2.
    b.key("s", "KeyS", 83, text="s")
    b.wait_for("Module.FS.readFile(ornqxPage.gameDir + '/count.dat')[0] === 2", timeout=20)


def check_missing_file(args, b, url):
    b.open(url + "missing/index.html")
    b.wait_for("window.ornqxPage && ornqxPage.state === 'failed'", timeout=30)
    message = b.evaluate("document.getElementById('message').textContent")
    assert "demo.fpg" in message and "404" in message, "the page says: " + message


def check_damaged_image(args, b, url):
    b.open(url + "damaged/index.html")
    b.wait_for("window.ornqxPage && ornqxPage.state === 'failed'", timeout=30)
    message = b.evaluate("document.getElementById('message').textContent")
    visible = b.evaluate("!document.getElementById('overlay').hidden")
    assert visible and "demo.img" in message and "truncated" in message, "the page says: " + message


def measure(args, b, url):
    """The player's time per frame in the browser (not a check)."""
    for what, env in (("shown on the canvas", ""), ("without a screen (as headless)", ";ORNQX_VIDEO=headless")):
        b.open(url + "demo/index.html#env=ORNQX_SPLASH=0" + env)
        wait_running(b)
        time.sleep(10)
        ms = b.evaluate("Module._ornqx_web_frame_ms()")
        frames = b.evaluate("Module._ornqx_web_frames()")
        print("  browser, %s, real clock: %.3f ms per frame over %d frames" % (what, ms, frames))
        b.open(url + "demo/index.html#env=ORNQX_SPLASH=0;ORNQX_CLOCK=virtual;ORNQX_WEB_PAUSE_AT=1" + env)
        wait_running(b, 1)
        total = b.evaluate("Module._ornqx_web_time_frames(%d)" % MEASURE_FRAMES)
        print("  browser, %s, virtual clock: %.4f ms per frame over %d frames in a row" % (
            what, total / MEASURE_FRAMES, MEASURE_FRAMES))


CHECKS = [check_download, check_scene, check_four_by_three, check_full_screen_button, check_keys_and_sound, check_saves, check_missing_file, check_damaged_image]


def main():
    ap = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(HERE))
    ap.add_argument("--web", default=os.path.join(root, "build", "web"), help="the web build folder")
    ap.add_argument("--native", default=os.path.join(root, "build", "release"), help="the native build folder")
    ap.add_argument("--work", default=None)
    ap.add_argument("--only", default=None, help="run the checks whose names contain this")
    ap.add_argument("--measure", action="store_true", help="also print the time per frame in the browser")
    args = ap.parse_args()
    args.web, args.native = os.path.abspath(args.web), os.path.abspath(args.native)
    args.tools = os.path.join(args.native, "tools")
    chromium = browser.find_chromium()
    if not chromium:
        skip("Chromium is not installed (Debian package chromium)")
    for need in (os.path.join(args.web, "ornqx.wasm"), os.path.join(args.web, "demo", "index.html")):
        if not os.path.exists(need):
            skip("no web build (%s missing): run scripts/build-web.sh" % need)
    for need in (os.path.join(args.tools, "ornpack"), os.path.join(args.tools, "ornasm"),
                 os.path.join(args.native, "ornqx")):
        if not os.path.exists(need):
            skip("no native build (%s missing)" % need)
    args.work = args.work or tempfile.mkdtemp(prefix="ornqx-web-test-")
    site = os.path.join(args.work, "site")
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    make_site(args, site)
    server = browser.Server(site)
    failed = 0
    try:
        b = browser.Browser(chromium)
    except (RuntimeError, OSError) as e:
        server.close()
        skip("Chromium could not be started here: %s" % e)  # the machine's, not the player's
    try:
        checks = CHECKS + ([measure] if args.measure else [])
        for check in checks:
            if args.only and args.only not in check.__name__:
                continue
            start = time.time()
            try:
                check(args, b, server.url)
                print("ok   %s (%.1f s)" % (check.__name__, time.time() - start))
            except Exception:
                failed += 1
                print("FAIL %s" % check.__name__)
                traceback.print_exc()
    finally:
        b.close()
        server.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
