#!/usr/bin/python3
"""Whole-process timings of `auralis-skin compile` and `import` on the stress project
(two full modes, every image, 1920 x 1080 bodies), each against its floor measured
in the same run:

  compile floor: reading every BMP file of the project and writing the same bytes
                 into one file with one fsync (bench_compile --io-floor);
  import floor:  `wrestool -x --type=bitmap` on the compiled skin file, which writes
                 every bitmap as a file.

Runs are interleaved; the figures are medians.
"""
import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GOALS = {"compile": 1.5, "import": 1.0}


def timed(argv, before=None):
    if before:
        before()
    # Every run starts with nothing left to write back: on ext4 an fsync also waits for
    # the dirty data of earlier runs (and of the benchmarks before this one), which
    # would land on whichever command happens to fsync next.
    os.sync()
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def cpu_name():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/bench", help="the bench build folder")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    cli = os.path.join(args.build, "src", "cli", "auralis-skin")
    maker = os.path.join(args.build, "bench", "bench_compile")
    wrestool = shutil.which("wrestool")
    if not wrestool:
        sys.exit("cli_floors: wrestool (icoutils) is missing")

    root = tempfile.mkdtemp(prefix="auralis-cli-bench-")
    missed = False
    try:
        subprocess.run([maker, "--make-stress", root], check=True)
        project = os.path.join(root, "Stress")
        ausp = os.path.join(project, "Stress.ausp")
        dll = os.path.join(project, "Stress.dll")
        floor_out = os.path.join(root, "floor.bin")
        imported = os.path.join(root, "imported")
        extracted = os.path.join(root, "extracted")

        def fresh(folder):
            def make():
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
            return make

        times = {"compile floor": [], "compile": [], "import floor": [], "import": []}
        # One untimed round warms the page cache for everyone alike.
        for run in range(args.runs + 1):
            row = {
                "compile floor": timed([maker, "--io-floor", os.path.join(project, "bitmaps"), floor_out]),
                "compile": timed([cli, "compile", ausp]),
                "import floor": timed([wrestool, "-x", "--type=bitmap", "-o", extracted, dll], fresh(extracted)),
                "import": timed([cli, "import", dll, imported, "X"], fresh(imported)),
            }
            if run > 0:
                for key, value in row.items():
                    times[key].append(value)

        median = {key: statistics.median(values) for key, values in times.items()}
        size_mb = os.path.getsize(dll) / 1e6
        images = sum(1 for _, _, files in os.walk(os.path.join(project, "bitmaps")) for f in files if f.endswith(".bmp"))
        print(f"stress project: {images} BMP files, skin file {size_mb:.1f} MB; {cpu_name()}, {os.cpu_count()} cores")
        print(f"medians of {args.runs} interleaved runs, whole processes")
        for what in ("compile", "import"):
            ratio = median[what] / median[what + " floor"]
            missed = missed or ratio > GOALS[what]
            verdict = "ok" if ratio <= GOALS[what] else "MISSED"
            print(f"  {what:8s} {median[what] * 1000:7.1f} ms   floor {median[what + ' floor'] * 1000:7.1f} ms"
                  f"   {ratio:4.2f} x (goal {GOALS[what]} x: {verdict})")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
