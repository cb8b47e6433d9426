"""The Windows installer under Wine, in a prefix of its own: installed silently, its
command-line tool compiles a project in a folder "Über 日本" (the same skin file as the
build machine's tool) and makes one from the example's layered design, its designer
renders the skin, Explorer's file type for .ausp
opens the installed designer, the uninstall entry leads to the tutorial; uninstalled
silently, nothing of it is left in Program Files, the Start menu or the registry."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from design_trees import assert_same_project, tree

UNICODE_FOLDER = "\u00dcber \u65e5\u672c"  # "Über 日本"
INSTALL_FOLDER = "Auralis Skin Design Tool"
ENTRY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Auralis Skin Design Tool"


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    def __init__(self, prefix):
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": prefix,
            "WINEDEBUG": "-all",
            # No Mono or Gecko; and no menu files or file types written into the Linux
            # home for what the installer registers.
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            "LC_ALL": "C.UTF-8",
            # The offscreen platform of --render reads its fonts from a folder; Wine's
            # Windows folder has none.
            "WINEQT_QPA_FONTDIR": "Z:\\usr\\share\\fonts\\truetype\\dejavu",
        })
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        self.prefix = prefix

    def run(self, *args, check=True):
        r = subprocess.run(["wine"] + list(args), env=self.env, capture_output=True, stdin=subprocess.DEVNULL)
        if check and r.returncode != 0:
            raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), r.returncode,
                                                             r.stdout.decode(errors="replace"),
                                                             r.stderr.decode(errors="replace")))
        return r

    def wait(self):
        """Waits for every program of the prefix to end (an uninstaller runs on as a copy)."""
        subprocess.run(["wineserver", "-w"], env=self.env)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)

    def query(self, key, value=None):
        """A registry value's data, or None when the key or value is missing."""
        args = ["reg", "query", key] + (["/v", value] if value else ["/ve"])
        r = self.run(*args, check=False)
        if r.returncode != 0:
            return None
        for line in r.stdout.decode("utf-8", errors="replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                return parts[2]
            if len(parts) == 2 and parts[1].startswith("REG_"):
                return ""
        return None

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)


def start_menu_entries(wine):
    found = []
    for root in (wine.drive_c("ProgramData"), wine.drive_c("users")):
        for folder, dirs, files in os.walk(root):
            found += [os.path.join(folder, f) for f in files if f.endswith(".lnk") and "Auralis" in folder]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--host-cli", required=True, help="the build machine's auralis-skin")
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--keep", action="store_true", help="leave the prefix for a look")
    parser.add_argument("--without-designs", action="store_true",
                        help="the build has no layered designs (its Qt for Windows has no Qt Svg)")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="auralis-installer-")
    wine = Wine(os.path.join(work, "wine"))
    try:
        started = time.monotonic()
        wine.run("wineboot", "-i")
        wine.run(windows_path(args.installer), "/S")
        wine.wait()
        print("installed silently in %.1f s" % (time.monotonic() - started))

        folder = wine.drive_c("Program Files", INSTALL_FOLDER)
        for name in ("auralis-skin-designer.exe", "auralis-skin.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
                     *(() if args.without_designs else ("Qt6Svg.dll",)), "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll",
                     "platforms/qwindows.dll", "platforms/qoffscreen.dll", "styles/qwindowsvistastyle.dll",
                     "imageformats/qico.dll", "Tutorial/Tutorial.html", "Uninstall.exe"):
            assert os.path.isfile(os.path.join(folder, name)), "not installed: " + name
        assert not os.path.exists(wine.drive_c("Program Files (x86)", INSTALL_FOLDER)), "installed as 32-bit"
        assert start_menu_entries(wine), "no Start-menu entries"

        # The entry in the list of installed programs: quoted, in the 64-bit view, and
        # its folder holds the tutorial where the designer looks for it.
        uninstall = wine.query(ENTRY, "UninstallString")
        assert uninstall, "no uninstall entry in the 64-bit view"
        program = uninstall.strip().strip('"')
        tutorial = os.path.join(program.rsplit("\\", 1)[0], "Tutorial", "Tutorial.html")
        assert tutorial.lower().startswith("c:\\program files\\"), uninstall
        assert os.path.isfile(wine.drive_c(*tutorial[3:].split("\\"))), tutorial

        # The file type: .ausp opens the installed designer and shows its project icon.
        assert wine.query(r"HKCR\.ausp") == "AuralisSkinDesignTool.Project"
        command = wine.query(r"HKCR\AuralisSkinDesignTool.Project\shell\open\command")
        assert command and command.lower() == ('"c:\\program files\\%s\\auralis-skin-designer.exe" "%%1"'
                                               % INSTALL_FOLDER).lower(), command
        icon = wine.query(r"HKCR\AuralisSkinDesignTool.Project\DefaultIcon")
        assert icon and icon.lower().endswith("auralis-skin-designer.exe,1"), icon

        # The installed programs, on a project in a folder "Über 日本".
        projects = os.path.join(work, UNICODE_FOLDER)
        sample = os.path.join(args.source_dir, "examples", "Sample")
        windows_project = os.path.join(projects, "windows", "Sample")
        host_project = os.path.join(projects, "host", "Sample")
        shutil.copytree(sample, windows_project)
        shutil.copytree(sample, host_project)
        cli = "C:\\Program Files\\%s\\auralis-skin.exe" % INSTALL_FOLDER
        designer = "C:\\Program Files\\%s\\auralis-skin-designer.exe" % INSTALL_FOLDER
        wine.run(cli, "compile", windows_path(os.path.join(windows_project, "Sample.ausp")))
        subprocess.run([args.host_cli, "compile", os.path.join(host_project, "Sample.ausp")], check=True,
                       capture_output=True)
        with open(os.path.join(windows_project, "Sample.dll"), "rb") as a, \
                open(os.path.join(host_project, "Sample.dll"), "rb") as b:
            assert a.read() == b.read(), "the installed tool's skin file differs from the build machine's"
        if not args.without_designs:
            # import-design (Qt Svg, the offscreen platform) of the example design, copied
            # beside each side's project (which names it by the same relative path): the same
            # project as the build machine's tool makes.
            for side in ("windows", "host"):
                shutil.copyfile(os.path.join(args.source_dir, "examples", "Design", "Design.svg"),
                                os.path.join(projects, side, "Design.svg"))
            wine.run(cli, "import-design", windows_path(os.path.join(projects, "windows", "Design.svg")),
                     windows_path(os.path.join(projects, "windows")), "Drawn")
            subprocess.run([args.host_cli, "import-design", os.path.join(projects, "host", "Design.svg"),
                            os.path.join(projects, "host"), "Drawn"], check=True, capture_output=True)
            drawn = {side: tree(os.path.join(projects, side, "Drawn")) for side in ("windows", "host")}
            assert any(name.endswith(".bmp") for name in drawn["windows"]), sorted(drawn["windows"])
            assert_same_project("the installed tool", drawn["host"], drawn["windows"], True)
        png = os.path.join(projects, "Full.png")
        wine.run(designer, "--render", windows_path(os.path.join(windows_project, "Sample.dll")), "Full",
                 windows_path(png))
        with open(png, "rb") as f:
            assert f.read(8) == b"\x89PNG\r\n\x1a\n", "--render wrote no PNG"
        version = wine.run(designer, "--version").stdout
        assert version == b"Auralis Skin Design Tool 6.1\n", version

        started = time.monotonic()
        wine.run("C:\\Program Files\\%s\\Uninstall.exe" % INSTALL_FOLDER, "/S")
        wine.wait()
        print("uninstalled silently in %.1f s" % (time.monotonic() - started))
        left = os.path.exists(folder) and [os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs]
        assert not os.path.exists(folder), "left in Program Files: %s" % left
        assert wine.query(ENTRY, "UninstallString") is None, "the uninstall entry is left"
        assert wine.query(r"HKCR\.ausp") is None, "the .ausp file type is left"
        assert wine.query(r"HKCR\AuralisSkinDesignTool.Project") is None, "the project file type is left"
        assert not start_menu_entries(wine), "Start-menu entries are left"
        print("installer: installed, used in %s, and uninstalled without a trace" % UNICODE_FOLDER)
    finally:
        wine.stop()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept", work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
