"""The Windows designer's --render under Wine against pictures composed on the build
machine from the sample project's own images (tests/designer/compose_sample_render.py):
the sample compiled by the Windows auralis-skin.exe in a folder "Über 日本", drawn in
every mode and state."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

UNICODE_FOLDER = "\u00dcber \u65e5\u672c"  # "Über 日本"


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--designer", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()

    env = dict(os.environ)
    env["WINEQT_QPA_FONTDIR"] = "Z:\\usr\\share\\fonts\\truetype\\dejavu"
    work = tempfile.mkdtemp(prefix="auralis-render-")
    try:
        project = os.path.join(work, UNICODE_FOLDER, "Sample")
        shutil.copytree(os.path.join(args.source_dir, "examples", "Sample"), project)
        out = os.path.join(work, "out")
        os.makedirs(out)

        def run(program, *argv):
            r = subprocess.run([args.wine_run, args.prefix, program] + list(argv), env=env, capture_output=True,
                               stdin=subprocess.DEVNULL)
            if r.returncode != 0:
                raise AssertionError("%s %s failed (%d): %s" % (program, " ".join(argv), r.returncode,
                                                                 r.stderr.decode(errors="replace")))

        run(args.cli, "compile", windows_path(os.path.join(project, "Sample.ausp")))
        for mode in ("Compact", "Full"):
            for state in ("normal", "hover", "pressed", "checked", "disabled"):
                run(args.designer, "--render", windows_path(os.path.join(project, "Sample.dll")), mode,
                    windows_path(os.path.join(out, "%s-%s.png" % (mode, state))), "--state", state)
        check = subprocess.run([sys.executable, os.path.join(args.source_dir, "tests", "designer",
                                                             "compose_sample_render.py"),
                                os.path.join(project, "Sample.ausp"), out])
        return check.returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
