#!/usr/bin/env python3
"""Draws the benchmark table as an SVG bar chart: one bar a row, its length
the ratio measured against the baseline (or the time, for rows measured
alone), on a logarithmic scale, with a mark at the row's target; a bar is
green when it meets its target and red when it misses it.

usage: bench-chart.py RATIOS.tsv OUT.svg

RATIOS.tsv holds the rows scripts/bench.sh gathers: program, ours,
baseline ("(ms)" for a time alone), value ("-" when not run), target,
result (ok, MISSED or NOT RUN).
"""
import html
import math
import sys

ROW_HEIGHT = 22
BAR_HEIGHT = 14
LABEL_WIDTH = 560
PLOT_WIDTH = 420
RIGHT_MARGIN = 110
TOP = 56
COLOURS = {"ok": "#3a9a48", "MISSED": "#c8383a", "NOT RUN": "#9a9a9a"}


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 6:
                continue
            program, ours, baseline, value, target, result = fields
            rows.append({"program": program, "ours": ours, "baseline": baseline,
                         "value": None if value == "-" else float(value), "target": float(target),
                         "result": result})
    return rows


def scale(rows):
    """The decades the chart spans: every value and target, at least 0.1 to 10."""
    numbers = [r["target"] for r in rows] + [r["value"] for r in rows if r["value"]]
    low = min([0.1] + [n for n in numbers if n > 0])
    high = max([10.0] + numbers)
    return math.floor(math.log10(low)), math.ceil(math.log10(high))


def chart(rows):
    first, last = scale(rows)

    def x_of(v):
        v = max(v, 10.0 ** first)
        return LABEL_WIDTH + (math.log10(v) - first) / (last - first) * PLOT_WIDTH

    width = LABEL_WIDTH + PLOT_WIDTH + RIGHT_MARGIN
    height = TOP + ROW_HEIGHT * len(rows) + 30
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           '<text x="10" y="20" font-size="15" font-weight="bold">Benchmarks: ours against the baseline '
           '(time in ms where there is none)</text>',
           '<text x="10" y="38" fill="#555">bar: measured (logarithmic scale); black mark: target; '
           'green meets it, red misses it</text>']
    for decade in range(first, last + 1):
        x = x_of(10.0 ** decade)
        label = f"{10.0 ** decade:g}"
        out.append(f'<line x1="{x:.1f}" y1="{TOP - 4}" x2="{x:.1f}" y2="{height - 26}" stroke="#ddd"/>')
        out.append(f'<text x="{x:.1f}" y="{height - 12}" text-anchor="middle" fill="#555">{label}</text>')
    for i, r in enumerate(rows):
        top = TOP + i * ROW_HEIGHT
        middle = top + BAR_HEIGHT / 2 + 4
        against = "alone" if r["baseline"] == "(ms)" else r["baseline"]
        label = html.escape(f'{r["program"]}: {r["ours"]} / {against}')
        out.append(f'<text x="{LABEL_WIDTH - 8}" y="{middle:.1f}" text-anchor="end">{label}</text>')
        colour = COLOURS.get(r["result"], COLOURS["NOT RUN"])
        if r["value"] is not None:
            end = x_of(r["value"])
            out.append(f'<rect x="{LABEL_WIDTH}" y="{top}" width="{max(end - LABEL_WIDTH, 1):.1f}" '
                       f'height="{BAR_HEIGHT}" fill="{colour}"/>')
            shown = f'{r["value"]:.3g}{" ms" if r["baseline"] == "(ms)" else ""}'
        else:
            shown = "not run"
        target = x_of(r["target"])
        out.append(f'<line x1="{target:.1f}" y1="{top - 2}" x2="{target:.1f}" y2="{top + BAR_HEIGHT + 2}" '
                   'stroke="black" stroke-width="2"/>')
        out.append(f'<text x="{LABEL_WIDTH + PLOT_WIDTH + 8}" y="{middle:.1f}" fill="{colour}">'
                   f'{html.escape(shown)} (≤ {r["target"]:g})</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-8], file=sys.stderr)
        return 2
    rows = read_rows(sys.argv[1])
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(chart(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
