"""The Windows auralis-skin.exe under Wine against the build machine's auralis-skin: the
sample compiled, inspected and imported, also in a folder "Über 日本" with a mode "Über",
and the layered designs of the tests imported, must give the same bytes, the same output
and the same tree on both."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from design_trees import assert_same_project, tree

UNICODE_FOLDER = "\u00dcber \u65e5\u672c"  # "Über 日本"
UNICODE_MODE = "\u00dcber"


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Clis:
    def __init__(self, args):
        self.windows = [args.wine_run, args.prefix, args.cli]
        self.host = [args.host_cli]

    def run(self, which, *args):
        """Runs a command on one side; paths are given as ("path", p) pairs."""
        on_windows = which == "windows"
        argv = [windows_path(a[1]) if isinstance(a, tuple) and on_windows else a[1] if isinstance(a, tuple) else a
                for a in args]
        r = subprocess.run((self.windows if on_windows else self.host) + argv, capture_output=True)
        if r.returncode != 0:
            raise AssertionError("%s %s failed (%d):\n%s%s" % (which, " ".join(argv), r.returncode,
                                                                r.stdout.decode(errors="replace"),
                                                                r.stderr.decode(errors="replace")))
        return r


def make_project(sample, folder, mode=None):
    """A copy of the sample in folder/Sample, its mode Compact renamed to `mode`."""
    project = os.path.join(folder, "Sample")
    shutil.copytree(sample, project)
    if mode:
        ausp = os.path.join(project, "Sample.ausp")
        with open(ausp, "rb") as f:
            text = f.read()
        with open(ausp, "wb") as f:
            f.write(text.replace(b'id="Compact"', ('id="%s"' % mode).encode("utf-8")))
        os.rename(os.path.join(project, "bitmaps", "Compact"), os.path.join(project, "bitmaps", mode))
    return project


def check(clis, sample, work, folder_name, mode):
    label = "%s / %s" % (folder_name, mode or "Compact")
    skins = {}
    for side in ("host", "windows"):
        folder = os.path.join(work, side, folder_name)
        os.makedirs(folder)
        project = make_project(sample, folder, mode)
        clis.run(side, "compile", ("path", os.path.join(project, "Sample.ausp")))
        with open(os.path.join(project, "Sample.dll"), "rb") as f:
            skins[side] = f.read()
    assert skins["windows"] == skins["host"], "%s: the skin files differ" % label
    dll = os.path.join(work, "host", folder_name, "Sample", "Sample.dll")

    info = {side: clis.run(side, "info", ("path", dll)).stdout for side in ("host", "windows")}
    assert b"\r" not in info["windows"], "%s: info writes CR LF" % label
    assert info["windows"] == info["host"], "%s: info differs:\n%s\n---\n%s" % (label, info["host"], info["windows"])

    imported = {}
    for side in ("host", "windows"):
        location = os.path.join(work, side + "-import", folder_name)
        os.makedirs(location)
        clis.run(side, "import", ("path", dll), ("path", location), "Imported")
        imported[side] = tree(os.path.join(location, "Imported"))
    assert imported["windows"].keys() == imported["host"].keys(), "%s: the imported trees differ:\n%s\n%s" % (
        label, sorted(imported["host"]), sorted(imported["windows"]))
    for name, data in imported["host"].items():
        assert imported["windows"][name] == data, "%s: %s differs after import" % (label, name)
    if mode:
        assert any(p.startswith(os.path.join("bitmaps", mode) + os.sep) for p in imported["windows"]), label
    print("ok: %s (%d bytes, %d files imported)" % (label, len(skins["host"]), len(imported["host"])))


DESIGNS = ("skin-mypaint.ora", "skin-inkscape.svg")


def check_designs(clis, source_dir, work, folder_name):
    """import-design of the test designs, each copied beside the project so that the
    project file names it by the same relative path on both sides."""
    for design in DESIGNS:
        label = "%s / %s" % (folder_name, design)
        imported = {}
        for side in ("host", "windows"):
            location = os.path.join(work, side + "-design-" + design, folder_name)
            os.makedirs(location)
            copy = os.path.join(location, design)
            shutil.copyfile(os.path.join(source_dir, "tests", "data", "design", design), copy)
            clis.run(side, "import-design", ("path", copy), ("path", location), "Drawn")
            imported[side] = tree(os.path.join(location, "Drawn"))
        # Qt Svg differs between the two builds (see design_trees).
        assert_same_project(label, imported["host"], imported["windows"], design.endswith(".svg"))
        print("ok: %s (%d files imported)" % (label, len(imported["host"])))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--host-cli", default="")
    parser.add_argument("--source-dir", required=True)
    # A build whose Qt for Windows has no Qt Svg has no import-design.
    parser.add_argument("--without-designs", action="store_true")
    args = parser.parse_args()
    if not args.host_cli or not os.path.exists(args.host_cli):
        print("skipped: no auralis-skin of the build machine to compare with (AURALIS_HOST_CLI)")
        return 77
    clis = Clis(args)
    sample = os.path.join(args.source_dir, "examples", "Sample")
    with tempfile.TemporaryDirectory(prefix="auralis-windows-") as work:
        check(clis, sample, work, "plain", None)
        check(clis, sample, work, UNICODE_FOLDER, UNICODE_MODE)
        if args.without_designs:
            print("skipped: import-design (this build has no layered designs)")
        else:
            check_designs(clis, args.source_dir, work, UNICODE_FOLDER)
    return 0


if __name__ == "__main__":
    sys.exit(main())
