#!/usr/bin/python3
"""Whole-process figures of the designer under Xvfb, each as a ratio measured in the
same run so that the machine's load cancels out:

  open:    start of the designer with the stress project (two full modes, 838 BMP
           files) until its window, titled with the project, has been painted,
           against the start of the empty designer;
  start:   start of the empty designer (its start page listing recent projects)
           against a bare Qt main window of the same build (bench/bare_main_window),
           and what the start page adds to it (the empty designer with a plain pane
           instead, AURALIS_BENCH_NO_START_PAGE);
  reload:  from the moment a writer closes a changed image file (a body and a control
           image of the open stress project) to the repaint of the body editor that
           shows it, the quiet period included; also for an image file with a second
           name that another control uses (a hard link), replaced by one name and then
           written in place;
  memory:  resident memory of the designer with the stress project open.

The designer reports what it did on standard output (AURALIS_BENCH_REPORT, see
src/designer/shell/bench_report.h). Runs are interleaved; the figures are medians.
Prints each figure beside its goal; the exit status is 1 when one is missed.
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# "No slower than before": the empty designer's start (its start page listing two recent
# projects) was 1.81 x that of a bare Qt main window of the same build on this machine
# before its start page was made lighter (66 / 36 ms; the README has the runs). A ratio
# in one run, since the absolute figure is the machine's.
EMPTY_START_GOAL = 1.8

GOALS = {
    "open / empty start": 1.5,  # x
    "empty start / bare Qt": EMPTY_START_GOAL,  # x
    "start page adds": 20.0,  # ms
    "reload body": 350.0,  # ms
    "reload control image": 350.0,  # ms
    "reload shared image": 350.0,  # ms
    "resident memory": 150.0,  # MB
}


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            xvfb.kill()
            sys.exit("designer_floors: Xvfb did not start")
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


class Designer:
    """One designer process whose report lines are read as they come."""

    def __init__(self, program, env, args, quit_when_shown):
        env = dict(env, AURALIS_BENCH_REPORT="quit" if quit_when_shown else "1")
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen([program] + args, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        self.buffer = b""

    def next_line(self, timeout=20.0):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise RuntimeError("the designer did not report in time")
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                raise RuntimeError("the designer ended without reporting")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        what, ns, *rest = line.decode().split(" ", 2)
        return what, int(ns), rest[0] if rest else ""

    def wait_for(self, what, timeout=20.0):
        while True:
            line = self.next_line(timeout)
            if line[0] == what:
                return line

    def drain(self):
        while select.select([self.process.stdout], [], [], 0)[0]:
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                break
            self.buffer += chunk
        self.buffer = b""

    def resident_mb(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def time_to_shown(program, env, args, title):
    designer = Designer(program, env, args, True)
    try:
        _, shown, shown_title = designer.wait_for("shown")
    finally:
        designer.process.wait(20)
    if title not in shown_title:
        raise RuntimeError(f"the window is titled {shown_title!r}, not with {title!r}")
    return (shown - designer.started) / 1e9


def rewrite(path, byte, style):
    """Changes one pixel byte of a BMP file and saves it the way paint programs do:
    written again in place, or written to a temporary file in the same folder that
    then replaces it; returns the time of the close (of the rename)."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data[-8] = byte
    if style == "in place":
        with open(path, "r+b") as f:
            f.write(data)
            f.truncate()
        return time.monotonic_ns()
    temp = os.path.join(os.path.dirname(path), ".save-" + os.path.basename(path) + ".tmp")
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, path)
    return time.monotonic_ns()


def reload_latency(designer, path, byte, style):
    """Seconds from the writer's close to the repaint; a change never shown counts as
    the 10 s waited for it."""
    designer.drain()
    closed = rewrite(path, byte, style)
    try:
        designer.wait_for("reloaded", 10)
        _, painted, _ = designer.wait_for("painted", 10)
    except RuntimeError:
        return 10.0
    return (painted - closed) / 1e9


def link_image(designer, source, name):
    """Makes `name` a second name (a hard link) of the image file `source`, as when one
    picture serves two controls, and lets the designer take it in."""
    designer.drain()
    os.remove(name)
    os.link(source, name)
    designer.wait_for("reloaded", 10)
    time.sleep(0.3)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/bench", help="the bench build folder")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    program = os.path.join(args.build, "src", "designer", "auralis-skin-designer")
    bare = os.path.join(args.build, "bench", "bare_main_window")
    maker = os.path.join(args.build, "bench", "bench_compile")
    for tool in ("Xvfb",):
        if not shutil.which(tool):
            sys.exit(f"designer_floors: {tool} is missing")

    root = tempfile.mkdtemp(prefix="auralis-designer-bench-")
    xvfb, display = start_xvfb()
    failed = False
    try:
        subprocess.run([maker, "--make-stress", root], check=True, stdout=subprocess.DEVNULL)
        project = os.path.join(root, "Stress")
        ausp = os.path.join(project, "Stress.ausp")
        # The user's own settings are never touched; the editor shows the control images.
        config = os.path.join(root, "config")
        os.makedirs(os.path.join(config, "Brightfold"))
        # The start page lists the projects of the recent list, each with a picture of its
        # first mode: the stress project and a small one.
        small = os.path.join(root, "Small")
        shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "Sample"), small)
        with open(os.path.join(config, "Brightfold", "AuralisSkinDesignTool.conf"), "w") as f:
            f.write("[General]\nShowControlImages=1\nRecentProjectLocation=\n\n[Recent%20Document%20List]\n"
                    f"DocumentCount=4\nDocument1={ausp}\nDocument2={os.path.join(small, 'Sample.ausp')}\n")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(root, "data"), XDG_CACHE_HOME=os.path.join(root, "cache"))
        env.pop("WAYLAND_DISPLAY", None)

        empty, opened, plain, bare_start = [], [], [], []
        plain_env = dict(env, AURALIS_BENCH_NO_START_PAGE="1")
        # One untimed round warms the page cache and the fonts for all alike.
        for run in range(args.runs + 1):
            b = time_to_shown(bare, env, [], "Bare main window")
            e = time_to_shown(program, env, [], "Auralis Skin Design Tool")
            p = time_to_shown(program, plain_env, [], "Auralis Skin Design Tool")
            o = time_to_shown(program, env, [ausp], "Stress")
            if run > 0:
                bare_start.append(b)
                empty.append(e)
                plain.append(p)
                opened.append(o)

        # Live reload and memory in one process that shows mode A.
        reload_body, reload_control, reload_shared, memory = [], [], [], []
        designer = Designer(program, env, [ausp], False)
        try:
            # The open shows the first mode, A, with its control images.
            designer.wait_for("shown")
            time.sleep(0.5)
            memory.append(designer.resident_mb())
            body = os.path.join(project, "bitmaps", "A", "body.bmp")
            image = os.path.join(project, "bitmaps", "A", "play", "normal.bmp")
            stop = os.path.join(project, "bitmaps", "A", "stop", "normal.bmp")
            pause = os.path.join(project, "bitmaps", "A", "pause", "normal.bmp")
            for run in range(args.runs):
                for style in ("in place", "replaced"):
                    reload_body.append(reload_latency(designer, body, run + 1, style))
                    time.sleep(0.3)
                    reload_control.append(reload_latency(designer, image, run + 1, style))
                    time.sleep(0.3)
                # The replace makes the shared name a file of its own, which the next
                # write in place changes.
                link_image(designer, stop, pause)
                for style in ("replaced", "in place"):
                    reload_shared.append(reload_latency(designer, pause, run + 1, style))
                    time.sleep(0.3)
            memory.append(designer.resident_mb())
        finally:
            designer.end()

        med = {k: statistics.median(v) for k, v in
               {"empty": empty, "open": opened, "plain": plain, "bare": bare_start,
                "body": reload_body, "control": reload_control, "shared": reload_shared}.items()}
        figures = [
            ("open / empty start", med["open"] / med["empty"], "x",
             f"open {med['open'] * 1000:.0f} ms, empty start {med['empty'] * 1000:.0f} ms"),
            ("empty start / bare Qt", med["empty"] / med["bare"], "x",
             f"empty start {med['empty'] * 1000:.0f} ms, bare Qt main window {med['bare'] * 1000:.0f} ms"),
            ("start page adds", (med["empty"] - med["plain"]) * 1000, "ms",
             f"empty start {med['empty'] * 1000:.0f} ms, with a plain pane {med['plain'] * 1000:.0f} ms"),
            ("reload body", med["body"] * 1000, "ms", "writer's close to repaint"),
            ("reload control image", med["control"] * 1000, "ms", "writer's close to repaint"),
            ("reload shared image", max(reload_shared) * 1000, "ms",
             "hard-linked control image replaced, then written in place: the slowest"),
            ("resident memory", max(memory), "MB", "stress project open, one mode shown"),
        ]
        images = sum(1 for _, _, files in os.walk(os.path.join(project, "bitmaps")) for f in files if f.endswith(".bmp"))
        print(f"stress project: {images} BMP files; medians of {args.runs} interleaved runs, whole processes, Xvfb")
        for name, value, unit, note in figures:
            ok = value <= GOALS[name]
            failed |= not ok
            print(f"  {name:22s} {value:8.2f} {unit:2s}  (goal {GOALS[name]} {unit}: {'ok' if ok else 'MISSED'})  {note}")
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
