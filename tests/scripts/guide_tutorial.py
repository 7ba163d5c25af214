#!/usr/bin/env python3
"""The game maker's tutorial (docs/guide/tutorial.md) works as written: its
files are written and its shell commands run, in order, in a fresh folder
with the player and the tools on PATH. The two plays of the game (the
assembled image and the packaged game) run headless with scripted keys:
the first star falls onto the ship and is caught with its chime, the ship
moves, and Escape ends the game with status 0."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

TUTORIAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "guide", "tutorial.md")
# What the player presses: nothing while the first star falls onto the
# ship (it is caught near frame 85), then right, left, and Escape.
KEYS = "120 key_down Right\n150 key_up Right\n160 key_down Left\n200 key_up Left\n240 key_down Escape\n"
TUTORIAL_FRAMES = 1000  # a bound: the game ends itself long before


def steps(markdown):
    """The tutorial's steps in order: ("file", name, text) for a block
    after `<!-- file: NAME -->`, ("sh", None, commands) for a sh block."""
    found = []
    pattern = re.compile(r"(?:<!-- file: (\S+) -->\n)?```(\w*)\n(.*?)```", re.S)
    for m in pattern.finditer(markdown):
        name, language, body = m.groups()
        if name:
            found.append(("file", name, body))
        elif language == "sh":
            found.append(("sh", None, body))
    return found


def main():
    a = script_support.arguments()
    script_support.require(["convert"], "the tutorial's pictures")
    if not os.path.exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"):
        script_support.skip("fonts-dejavu-core is not installed; the tutorial's font not made")
    work = script_support.fresh_folder(a.work)
    with open(TUTORIAL, encoding="utf-8") as f:
        tutorial = steps(f.read())
    kinds = [kind for kind, _, _ in tutorial]
    assert "file" in kinds and kinds.count("sh") >= 5, f"the tutorial's steps were not found: {kinds}"
    with open(os.path.join(work, "keys.txt"), "w") as f:
        f.write(KEYS)
    env = dict(os.environ, PATH=os.pathsep.join([os.path.dirname(a.player), a.tools_dir, os.environ["PATH"]]),
               ORNQX_VIDEO="headless", SDL_AUDIODRIVER="dummy", ORNQX_INPUT=os.path.join(work, "keys.txt"),
               ORNQX_MAX_FRAMES=str(TUTORIAL_FRAMES), ORNQX_TRACE="builtins",
               ORNQX_CAPTURE=os.path.join(work, "shots"), ORNQX_CAPTURE_FRAMES="235")
    # One shell runs the steps in order: a file is written where the
    # commands have taken it (the first command makes the game's folder).
    script = ["set -e"]
    for kind, name, body in tutorial:
        if kind == "file":
            script += [f"cat > '{name}' <<'END_OF_TUTORIAL_FILE'", body + "END_OF_TUTORIAL_FILE"]
        else:
            script.append(body)
    r = subprocess.run(["bash", "-c", "\n".join(script)], env=env, cwd=work, capture_output=True, text=True)
    print(r.stdout)
    trace = r.stderr
    problems = []
    # The shell stops at the first command that fails: a play that ran to
    # the frame bound (status 26) instead of ending by Escape (0) fails too.
    if r.returncode != 0:
        problems.append(f"exit status {r.returncode}")
    # Two plays, the assembled image and then the packaged game, each with
    # its first star caught.
    plays = len(re.findall(r'^builtin load_fpg\(.*"game.fpg"\) -> 0$', trace, re.M))
    chimes = len(re.findall(r"^builtin sound\(", trace, re.M))
    if plays != 2 or chimes < plays:
        problems.append(f"{plays} plays (not 2) with {chimes} chimes")
    if re.search(r"^error", trace, re.M):
        problems.append("a run-time error")
    if problems:
        print("\n".join(line for line in trace.splitlines() if not re.match(r"builtin (key|collision|rand)\(", line))[-4000:])
        print("FAILED: " + ", ".join(problems))
        return 1
    print("the tutorial's game was built, played and packaged as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
