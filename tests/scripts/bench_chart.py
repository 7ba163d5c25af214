#!/usr/bin/env python3
"""The benchmark chart (scripts/bench-chart.py) is a well-formed SVG with
one bar a measured row, green for a met target and red for a missed one,
none for a row not run, a target mark on every row, and its labels."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

CHART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "bench-chart.py")
ROWS = [
    ("bench_vm", "BM_Loop", "BM_BaselineLoop", "1.234", "2.00", "ok"),
    ("bench_paint", "BM_Sprites", "BM_SdlSprites", "0.950", "0.80", "MISSED"),
    ("bench_startup", "BM_Start", "(ms)", "6.500", "10.00", "ok"),
    ("bench_files", "BM_Read", "BM_PlainRead", "-", "1.00", "NOT RUN"),
]
SVG = "{http://www.w3.org/2000/svg}"


def main():
    a = script_support.arguments()
    work = script_support.fresh_folder(a.work)
    table, out = os.path.join(work, "ratios.tsv"), os.path.join(work, "ratios.svg")
    with open(table, "w") as f:
        f.write("".join("\t".join(row) + "\n" for row in ROWS))
    subprocess.run([sys.executable, CHART, table, out], check=True)
    root = ET.parse(out).getroot()
    bars = [r.get("fill") for r in root.iter(SVG + "rect")][1:]  # the first is the white ground
    marks = [l for l in root.iter(SVG + "line") if l.get("stroke") == "black"]
    texts = " ".join(t.text or "" for t in root.iter(SVG + "text"))
    problems = []
    if bars != ["#3a9a48", "#c8383a", "#3a9a48"]:
        problems.append(f"bars {bars}")
    if len(marks) != len(ROWS):
        problems.append(f"{len(marks)} target marks for {len(ROWS)} rows")
    for needed in ("bench_paint: BM_Sprites / BM_SdlSprites", "bench_startup: BM_Start / alone", "6.5 ms",
                   "not run", "0.95 (≤ 0.8)"):
        if needed not in texts:
            problems.append(f"no label {needed!r}")
    if problems:
        print("FAILED: " + "; ".join(problems))
        return 1
    print("the chart has its bars, marks and labels")
    return 0


if __name__ == "__main__":
    sys.exit(main())
