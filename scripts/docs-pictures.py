#!/usr/bin/env python3
"""Takes the documents' screenshots (docs/images/) from a build: the demo
that opens the README, the demo's level walked with scripted keys, and one
small program for each layer (examples/layers/). Each is a frame the player
captures headless, shown at twice its size.

    scripts/docs-pictures.py [--build build/release]           # writes docs/images
    scripts/docs-pictures.py [--build build/release] --check   # fails when a
                                         # committed picture is not what the build shows

The build must have made the player and the examples (the default target).
"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = os.path.join(ROOT, "docs", "images")
sys.path.insert(0, os.path.join(ROOT, "tests"))
import indexed_png  # noqa: E402

SCALE = 2

# (picture, program image in the build's examples folder, frame, scripted keys)
PICTURES = [
    ("demo.png", "demo.img", 60, None),
    ("demo_hall.png", "demo.img", 45, "demo_walk_fence.txt"),
    ("demo_fence.png", "demo.img", 98, "demo_walk_fence.txt"),
    ("demo_terrace.png", "demo.img", 170, "demo_walk_terrace.txt"),
    ("demo_looking_back.png", "demo.img", 212, "demo_walk_terrace.txt"),
    ("layer_sprites.png", "layer_sprites.img", 40, None),
    ("layer_scroll.png", "layer_scroll.img", 40, None),
    ("layer_mode7.png", "layer_mode7.img", 40, None),
    ("layer_texts.png", "layer_texts.img", 40, None),
    ("layer_drawings.png", "layer_drawings.img", 40, None),
]


def capture(build, image, frame, keys, work):
    """The frame the program shows, as the player captured it."""
    env = dict(os.environ, ORNQX_VIDEO="headless", ORNQX_CLOCK="virtual", SDL_AUDIODRIVER="dummy",
               ORNQX_AUDIO="none", ORNQX_MAX_FRAMES=str(frame + 1), ORNQX_CAPTURE=work,
               ORNQX_CAPTURE_FRAMES=str(frame))
    env.pop("ORNQX_INPUT", None)
    if keys:
        env["ORNQX_INPUT"] = os.path.join(IMAGES, keys)
    examples = os.path.join(build, "examples")
    subprocess.run([os.path.join(build, "ornqx"), image], cwd=examples, env=env, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shot = os.path.join(work, f"frame{frame:05d}.png")
    if not os.path.exists(shot):
        raise SystemExit(f"{image} showed no frame {frame}: is the build ({build}) complete?")
    return indexed_png.read(shot).scaled(SCALE)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    stale = []
    with tempfile.TemporaryDirectory() as work:
        for name, image, frame, keys in PICTURES:
            shot = capture(build, image, frame, keys, os.path.join(work, name))
            path = os.path.join(IMAGES, name)
            if a.check:
                if not os.path.exists(path) or not indexed_png.read(path).same_as(shot):
                    stale.append(name)
            else:
                indexed_png.write(path, shot)
    if stale:
        print(f"not what the build shows: {', '.join(stale)}; run scripts/docs-pictures.py "
              "after building, and commit docs/images", file=sys.stderr)
        return 1
    print(f"{len(PICTURES)} pictures {'match the build' if a.check else 'written to docs/images'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
