#!/usr/bin/env python3
"""ornpack zip gives every member a valid date: its file's modification time
(local time, to the two seconds a ZIP entry holds), clamped into the years
a ZIP entry can hold, or the one date SOURCE_DATE_EPOCH gives (in UTC) for
reproducible archives. Read back with Python's zipfile, an independent
reader, and checked by `unzip -t` where it is installed."""
import os
import shutil
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import script_support  # noqa: E402

a = script_support.arguments()
work = script_support.fresh_folder(a.work)
os.chdir(work)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


# (file, modification time, the date its member must carry)
def local(t):
    lt = time.localtime(t)
    return (lt.tm_year, lt.tm_mon, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec // 2 * 2)


files = [
    ("recent.dat", 1718000000, local(1718000000)),
    ("odd_second.dat", 1718000001, local(1718000001)),
    ("before_1980.dat", 0, (1980, 1, 1, 0, 0, 0)),
]
for name, mtime, _ in files:
    with open(name, "wb") as f:
        f.write(name.encode() * 10)
    os.utime(name, (mtime, mtime))

env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
ornpack = os.path.join(a.tools_dir, "ornpack")
r = subprocess.run([ornpack, "zip", *[n for n, _, _ in files], "-o", "dated.zip"], env=env, capture_output=True, text=True)
check(r.returncode == 0, f"ornpack zip: {r.returncode} {r.stderr}")
with zipfile.ZipFile("dated.zip") as z:
    check(z.testzip() is None, "a member does not read back")
    for (name, _, want), info in zip(files, z.infolist()):
        check(info.date_time == want, f"{name}: date {info.date_time}, wanted {want}")

# SOURCE_DATE_EPOCH: one date for every member, the same bytes in any time zone.
archives = []
for zone in ("UTC", "Asia/Tokyo"):
    out = f"fixed_{zone.replace('/', '_')}.zip"
    r = subprocess.run([ornpack, "zip", *[n for n, _, _ in files], "-o", out],
                       env=dict(env, SOURCE_DATE_EPOCH="1700000000", TZ=zone), capture_output=True, text=True)
    check(r.returncode == 0, f"ornpack zip with SOURCE_DATE_EPOCH: {r.stderr}")
    with zipfile.ZipFile(out) as z:
        for info in z.infolist():
            check(info.date_time == (2023, 11, 14, 22, 13, 20), f"{info.filename}: fixed date {info.date_time}")
    with open(out, "rb") as f:
        archives.append(f.read())
check(archives[0] == archives[1], "the archive depends on the time zone")

# A SOURCE_DATE_EPOCH that is no number is warned about; the files' dates are used.
r = subprocess.run([ornpack, "zip", "recent.dat", "-o", "warned.zip"], env=dict(env, SOURCE_DATE_EPOCH="soon"),
                   capture_output=True, text=True)
check(r.returncode == 0 and "warning: SOURCE_DATE_EPOCH" in r.stderr, f"bad SOURCE_DATE_EPOCH: {r.stderr!r}")
with zipfile.ZipFile("warned.zip") as z:
    check(z.infolist()[0].date_time == files[0][2], "bad SOURCE_DATE_EPOCH: not the file's date")

if shutil.which("unzip"):
    r = subprocess.run(["unzip", "-t", "dated.zip"], capture_output=True, text=True)
    check(r.returncode == 0, f"unzip -t: {r.stdout}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("zip member dates: all cases pass")
