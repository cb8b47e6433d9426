#!/usr/bin/python3
"""Installs the Debian package into a fresh root (a directory, not this machine's
system) and checks that it holds what a desktop install needs and runs from there;
then installs the build with `cmake --install` to a prefix, moves that tree and runs
it again. Run by ./dev package."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None
APP_ID = "com.brightfold.AuralisSkinDesigner"
MIME_TYPE = "application/x-auralis-skin-project"
# dpkg gives the files to root; a developer who is not root installs under fakeroot.
DPKG = ["dpkg"] if os.geteuid() == 0 else ["fakeroot", "dpkg"]


def run(*command, env=None, cwd=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd)
    if result.returncode != 0:
        raise AssertionError(f"{command} failed with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG file"
    return struct.unpack(">II", head[16:24])


def check_runs_from(test, prefix, scratch):
    """Both programs help, the CLI compiles the sample, and the designer renders the skin file."""
    bin_dir = os.path.join(prefix, "bin")
    test.assertIn("usage: auralis-skin", run(os.path.join(bin_dir, "auralis-skin"), "--help"))
    test.assertIn("usage: auralis-skin-designer", run(os.path.join(bin_dir, "auralis-skin-designer"), "--help"))
    sample = os.path.join(scratch, "Sample")
    shutil.copytree(os.path.join(ARGS.source_dir, "examples", "Sample"), sample)
    run(os.path.join(bin_dir, "auralis-skin"), "compile", os.path.join(sample, "Sample.ausp"))
    out = os.path.join(scratch, "full.png")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run(os.path.join(bin_dir, "auralis-skin-designer"), "--render", os.path.join(sample, "Sample.dll"),
        "Full", out, env=env)
    with open(os.path.join(sample, "bitmaps", "Full", "body.bmp"), "rb") as f:
        body = f.read(26)
    width, height = struct.unpack("<ii", body[18:26])
    test.assertEqual(png_size(out), (width, abs(height)))
    # The tutorial is where the designer looks for it: relative to its own folder.
    test.assertTrue(os.path.isfile(os.path.join(prefix, "share", "auralis-skin-designer", "Tutorial",
                                                "Tutorial.html")))


def tutorial_shown_by(designer, work):
    """Presses F1 in the designer on a virtual display and tells whether its help window came
    up with the tutorial's page (its title is the page's); without the page the designer says
    "Unable to find tutorial." instead."""
    found = os.path.join(work, "found.txt")
    script = """
        "$DESIGNER" & pid=$!
        window=$(xdotool search --sync --onlyvisible --name 'Auralis Skin Design Tool' | head -1)
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key --window "$window" F1
        for i in $(seq 100); do
            xdotool search --onlyvisible --name '^Auralis Skin Design Tool - Tutorial$' > "$FOUND" && break
            sleep 0.1
        done
        kill $pid
    """
    env = dict(os.environ, DESIGNER=designer, FOUND=found,
               XDG_CONFIG_HOME=os.path.join(work, "config"), QT_QPA_PLATFORM="xcb")
    subprocess.run(["timeout", "60", "xvfb-run", "-a", "bash", "-c", script], env=env, capture_output=True)
    return os.path.exists(found) and os.path.getsize(found) > 0


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = os.path.join(cls.tmp.name, "root")
        # An empty dpkg database: the package goes through dpkg itself, only into this tree.
        os.makedirs(os.path.join(cls.root, "var", "lib", "dpkg", "info"))
        os.makedirs(os.path.join(cls.root, "var", "lib", "dpkg", "updates"))
        open(os.path.join(cls.root, "var", "lib", "dpkg", "status"), "w").close()
        run(*DPKG, "--root=" + cls.root, "--force-depends", "--force-not-root", "--log=/dev/null",
            "--install", ARGS.deb)
        cls.usr = os.path.join(cls.root, "usr")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_files_are_in_their_places(self):
        share = os.path.join(self.usr, "share")
        expected = [
            "bin/auralis-skin", "bin/auralis-skin-designer",
            f"share/applications/{APP_ID}.desktop",
            f"share/metainfo/{APP_ID}.metainfo.xml",
            "share/mime/packages/auralis-skin-designer.xml",
            "share/icons/hicolor/scalable/apps/auralis-skin-designer.svg",
            "share/icons/hicolor/scalable/mimetypes/application-x-auralis-skin-project.svg",
            "share/man/man1/auralis-skin.1.gz", "share/man/man1/auralis-skin-designer.1.gz",
            "share/bash-completion/completions/auralis-skin",
            "share/doc/auralis-skin-design-tool/copyright",
            "share/doc/auralis-skin-design-tool/changelog.gz",
            "share/auralis-skin-designer/Tutorial/Tutorial.html",
        ]
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            for kind, name in (("apps", "auralis-skin-designer"),
                               ("mimetypes", "application-x-auralis-skin-project")):
                png = f"share/icons/hicolor/{size}x{size}/{kind}/{name}.png"
                expected.append(png)
                self.assertEqual(png_size(os.path.join(self.usr, png)), (size, size), png)
        missing = [p for p in expected if not os.path.isfile(os.path.join(self.usr, p))]
        self.assertEqual(missing, [])
        run("desktop-file-validate", os.path.join(share, "applications", f"{APP_ID}.desktop"))
        run("appstreamcli", "validate", "--no-net", os.path.join(share, "metainfo", f"{APP_ID}.metainfo.xml"))
        for page in ("auralis-skin", "auralis-skin-designer"):
            result = subprocess.run(["man", "--warnings", "-l", "-Tutf8",
                                     os.path.join(share, "man", "man1", page + ".1.gz")],
                                    capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual((result.returncode, result.stderr), (0, ""), page)

    def test_nothing_of_the_build_machine_is_compiled_in(self):
        for program in ("auralis-skin", "auralis-skin-designer"):
            with open(os.path.join(self.usr, "bin", program), "rb") as f:
                data = f.read()
            for path in {os.path.realpath(ARGS.source_dir), os.path.realpath(ARGS.build_dir)}:
                if len(path) >= 8:  # a very short path could be any bytes of the program
                    self.assertNotIn(path.encode(), data, program)

    def test_caches_are_left_to_the_triggers(self):
        with tempfile.TemporaryDirectory() as control:
            run("dpkg-deb", "--control", ARGS.deb, control)
            self.assertEqual(sorted(os.listdir(control)), ["control", "md5sums"])
            with open(os.path.join(control, "control")) as f:
                fields = f.read()
        for library in ("libqt6widgets6", "libpugixml1v5", "libc6"):
            self.assertIn(library, fields.split("Depends:")[1].split("\n")[0])
        # What the triggers of shared-mime-info and desktop-file-utils do, run on a copy of the
        # installed files: a project opens in the designer by its name and by its root element.
        sample = os.path.join(ARGS.source_dir, "examples", "Sample", "Sample.ausp")
        with tempfile.TemporaryDirectory() as work:
            share = os.path.join(work, "share")
            shutil.copytree(os.path.join(self.usr, "share"), share)
            run("update-mime-database", os.path.join(share, "mime"))
            run("update-desktop-database", os.path.join(share, "applications"))
            with open(os.path.join(share, "applications", "mimeinfo.cache")) as f:
                self.assertIn(f"{MIME_TYPE}={APP_ID}.desktop;", f.read())
            renamed = os.path.join(work, "project-without-extension")
            shutil.copy(sample, renamed)
            env = dict(os.environ, XDG_DATA_DIRS=share, XDG_DATA_HOME=os.path.join(work, "none"))
            for path in (sample, renamed):
                info = run("gio", "info", "--attributes=standard::content-type,standard::icon", path, env=env)
                self.assertIn(f"standard::content-type: {MIME_TYPE}", info, path)
                self.assertIn("application-x-auralis-skin-project", info, path)

    def test_runs_from_the_fresh_root(self):
        with tempfile.TemporaryDirectory() as scratch:
            check_runs_from(self, self.usr, scratch)

    def test_bash_completes_commands_then_files_of_their_kind(self):
        completion = os.path.join(self.usr, "share", "bash-completion", "completions", "auralis-skin")
        with tempfile.TemporaryDirectory() as work:
            for name in ("a.ausp", "b.dll", "c.txt"):
                open(os.path.join(work, name), "w").close()
            os.mkdir(os.path.join(work, "folder"))
            script = f"""
                source /usr/share/bash-completion/bash_completion
                source '{completion}'
                complete_line() {{
                    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${{#COMP_LINE}}
                    COMPREPLY=(); _auralis_skin
                    printf '%s\\n' "${{COMPREPLY[@]}}" | sort | tr '\\n' ' '; echo
                }}
                complete_line auralis-skin c
                complete_line auralis-skin compile ''
                complete_line auralis-skin info ''
                complete_line auralis-skin import b.dll ''
                complete_line auralis-skin import b.dll folder ''
                complete_line auralis-skin --
            """
            env = dict(os.environ, PATH=os.path.join(self.usr, "bin") + os.pathsep + os.environ["PATH"])
            lines = run("bash", "-c", script, env=env, cwd=work).splitlines()
        self.assertEqual([line.strip() for line in lines],
                         ["catalog check compile", "a.ausp folder", "b.dll folder", "folder", "", "--help --version"])

    def test_lintian_accepts_the_package(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", ARGS.deb],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_dpkg_removes_every_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = os.path.join(tmp, "root")
            shutil.copytree(self.root, root, symlinks=True)
            run(*DPKG, "--root=" + root, "--force-not-root", "--log=/dev/null", "--purge",
                "auralis-skin-design-tool")
            left = [os.path.join(d, f) for d, _, files in os.walk(os.path.join(root, "usr")) for f in files]
            self.assertEqual(left, [])


class InstallTest(unittest.TestCase):
    def test_installed_tree_runs_and_finds_its_tutorial_from_any_prefix_and_after_a_move(self):
        with tempfile.TemporaryDirectory() as tmp:
            first = os.path.join(tmp, "first prefix")
            run("cmake", "--install", ARGS.build_dir, "--prefix", first)
            moved = os.path.join(tmp, "moved here", "elsewhere")
            os.makedirs(os.path.dirname(moved))
            os.rename(first, moved)
            check_runs_from(self, moved, os.path.join(tmp, "scratch"))
            # The first prefix is gone: a tutorial found can only be the moved one.
            self.assertTrue(tutorial_shown_by(os.path.join(moved, "bin", "auralis-skin-designer"), tmp))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("deb")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
