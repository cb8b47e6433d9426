"""The sample project through `auralis-skin compile`, `import` and `check`, with the
skin files read by pefile: a reader nobody here wrote."""
import argparse
import hashlib
import os
import pty
import re
import shutil
import subprocess
import struct
import sys
import tempfile
import warnings

import pefile

RT_BITMAP = 2
RT_STRING = 6
RT_VERSION = 16
# Every resource-only DLL gets these two; anything else is a fault.
EXPECTED_WARNINGS = ("AddressOfEntryPoint", "Byte 0x00 makes up")


def run(cli, *args, ok=True):
    r = subprocess.run([cli, *args], capture_output=True, text=True)
    if ok and r.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r


def tree_digest(folder):
    h = hashlib.sha256()
    for root, dirs, files in sorted(os.walk(folder)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            h.update(os.path.relpath(path, folder).encode())
            with open(path, "rb") as f:
                h.update(f.read())
    return h.hexdigest()


def read_skin(path):
    """(description, {bitmap name: bytes}, version strings, pe) of a skin file."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        pe = pefile.PE(path)
    for w in pe.get_warnings():
        assert any(e in w for e in EXPECTED_WARNINGS), "pefile warning: " + w
    assert pe.verify_checksum(), "checksum"
    description = None
    bitmaps = {}
    data = pe.get_memory_mapped_image()
    for rtype in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in rtype.directory.entries:
            for lang in name.directory.entries:
                entry = lang.data.struct
                blob = pe.get_data(entry.OffsetToData, entry.Size)
                if rtype.id == RT_STRING:
                    assert name.id == 1 and lang.id == 0, (name.id, lang.id)
                    # 16 entries: a 16-bit length and that many UTF-16 units each.
                    pos, strings = 0, []
                    for _ in range(16):
                        n = int.from_bytes(blob[pos:pos + 2], "little")
                        strings.append(blob[pos + 2:pos + 2 + 2 * n].decode("utf-16-le"))
                        pos += 2 + 2 * n
                    assert pos == len(blob), "string block size"
                    assert all(s == "" for s in strings[1:])
                    description = strings[0]
                elif rtype.id == RT_BITMAP:
                    assert name.name is not None and lang.id == 0
                    bitmaps[str(name.name)] = blob
    versions = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for block in info:
            if getattr(block, "Key", b"") == b"StringFileInfo":
                for table in block.StringTable:
                    for k, v in table.entries.items():
                        versions[k.decode()] = v.decode()
    del data
    return description, bitmaps, versions, pe


def check_bitmaps_named(description, bitmaps):
    names = set(re.findall(r'\bbody="([^"]+)"', description)) | set(re.findall(r'\bfile="([^"]+)"', description))
    assert {n.upper() for n in names} == set(bitmaps), (sorted(names), sorted(bitmaps))
    for name, blob in bitmaps.items():
        # BITMAPINFOHEADER, 24 bits, uncompressed, rows padded to 4 bytes
        size, w, h, planes, bits, comp = (int.from_bytes(blob[0:4], "little"), int.from_bytes(blob[4:8], "little"),
                                          int.from_bytes(blob[8:12], "little", signed=True),
                                          int.from_bytes(blob[12:14], "little"), int.from_bytes(blob[14:16], "little"),
                                          int.from_bytes(blob[16:20], "little"))
        assert (size, planes, bits, comp) == (40, 1, 24, 0), name
        assert h > 0 and len(blob) == 40 + h * ((w * 24 + 31) // 32 * 4), name


def huge_rle8_dib(width, height):
    """A packed RLE8 DIB of 46 bytes claiming width x height: one palette entry, then
    the end-of-bitmap escape."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, 2, 0, 0, 1, 0)
    return header + b"\0\0\0\0" + b"\0\1"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build-dir")
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()
    cli = args.cli

    with tempfile.TemporaryDirectory() as tmp:
        sample = os.path.join(tmp, "Sample")
        shutil.copytree(os.path.join(args.source_dir, "examples", "Sample"), sample)
        project = os.path.join(sample, "Sample.ausp")
        before = tree_digest(sample)

        # check writes nothing and finds nothing wrong with the sample
        r = run(cli, "check", project)
        assert r.stderr == "", r.stderr
        assert "no problems found" in r.stdout, r.stdout
        assert tree_digest(sample) == before, "check changed the project"

        # compile: clean, and the sample is complete (the save writes nothing new)
        r = run(cli, "compile", project)
        assert r.stderr == "", "warnings compiling the sample:\n" + r.stderr
        dll = os.path.join(sample, "Sample.dll")
        assert os.path.isfile(dll)
        os.remove(dll)
        assert tree_digest(sample) == before, "compiling saved a different project"
        run(cli, "compile", project)
        description, bitmaps, versions, pe = read_skin(dll)
        assert description.startswith('<skin id="Sample">'), description[:80]
        assert description.count("<skinmode ") == 2
        check_bitmaps_named(description, bitmaps)
        assert versions.get("Comments") == "Sample", versions
        assert versions.get("FileVersion") == "1, 0, 0, 0", versions
        assert pe.FILE_HEADER.Machine == 0x14C and pe.OPTIONAL_HEADER.ImageBase == 0x10000000

        # round trip: import the skin file, compile the new project: same text, same bitmaps
        r = run(cli, "import", dll, tmp, "Imported")
        imported = os.path.join(tmp, "Imported", "Imported.ausp")
        assert os.path.isfile(imported), r.stdout
        r = run(cli, "compile", imported)
        assert r.stderr == "", r.stderr
        description2, bitmaps2, versions2, _ = read_skin(os.path.join(tmp, "Imported", "Imported.dll"))
        assert description2 == description
        assert bitmaps2 == bitmaps
        assert versions2.get("FileVersion") == "1, 0, 0, 0"
        # an existing project folder is never imported over
        r = run(cli, "import", dll, tmp, "Imported", ok=False)
        assert r.returncode == 1 and "already exists" in r.stderr, r.stderr
        # names a project could not have on Windows are refused here too, before anything is written
        names_before, digest_before = sorted(os.listdir(tmp)), tree_digest(tmp)
        for name in ("..", "CON", "con", "Con.txt", "lpt1", "name.", " lead"):
            r = run(cli, "import", dll, tmp, name, ok=False)
            assert r.returncode == 1 and "cannot be used as a folder name" in r.stderr, (name, r.stderr)
            assert r.stdout == "", (name, r.stdout)
        assert sorted(os.listdir(tmp)) == names_before, sorted(os.listdir(tmp))
        assert tree_digest(tmp) == digest_before

        # on a terminal, standard error shows how far the compile and the import are
        # (on a pipe, as above, nothing)
        for what, argv in (("Compiling...", ["compile", project]),
                           ("Importing...", ["import", dll, tmp, "OnTerminal"])):
            primary, secondary = pty.openpty()
            r = subprocess.run([cli, *argv], stdout=subprocess.PIPE, stderr=secondary, text=True)
            os.close(secondary)
            shown = b""
            while True:
                try:
                    chunk = os.read(primary, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
            os.close(primary)
            assert r.returncode == 0, shown
            last = shown.decode().replace("\r\n", "\n").split("\r")[-1]
            assert last == "%s %d of %d\n" % (what, len(bitmaps), len(bitmaps)), repr(shown[-200:])

        # a skin file whose few bytes of RLE8 claim a 16384 x 16384 body, used by both modes:
        # info prints the claimed size without decoding it, import refuses it before it
        # writes anything, and the same name can be used again at once
        huge = os.path.join(tmp, "huge.dll")
        shutil.copy(dll, huge)
        rle = os.path.join(tmp, "huge.dib")
        with open(rle, "wb") as f:
            f.write(huge_rle8_dib(16384, 16384))
        tool = os.path.join(args.build_dir, "tests", "skin_file_tool")
        for name in ("FULL_BODY", "COMPACT_BODY"):
            subprocess.run([tool, "update", huge, "#2", name, "0", rle], check=True, capture_output=True)
        r = run(cli, "info", huge)
        assert "Bitmap FULL_BODY 16384x16384" in r.stdout, r.stdout
        r = run(cli, "import", huge, tmp, "Huge", ok=False)
        assert r.returncode == 1 and "claims more pixels" in r.stderr and '"compact_body"' in r.stderr, r.stderr
        assert not os.path.exists(os.path.join(tmp, "Huge"))
        # a failure after the folder was made (the second mode's body is no bitmap) takes it away
        shutil.copy(dll, huge)
        with open(rle, "wb") as f:
            f.write(b"BROKEN")
        subprocess.run([tool, "update", huge, "#2", "FULL_BODY", "0", rle], check=True, capture_output=True)
        r = run(cli, "import", huge, tmp, "Huge", ok=False)
        assert r.returncode == 1 and ('Body bitmap "full_body" of skin mode "Full" is in the skin file but cannot be read.\n'
                                      "An info header of 1263489602 bytes is not a BMP header kind.") in r.stderr, r.stderr
        assert not os.path.exists(os.path.join(tmp, "Huge"))
        r = run(cli, "import", dll, tmp, "Huge")
        assert "warning:" not in r.stderr, "a skin we compiled imports without a word:\n" + r.stderr
        # no hidden folder of the import stays beside it
        assert not [n for n in os.listdir(tmp) if ".auralis-import-" in n], os.listdir(tmp)

        # check of a broken copy: every problem is reported, nothing is written
        broken = os.path.join(tmp, "Broken")
        shutil.copytree(sample, broken)
        os.remove(os.path.join(broken, "Sample.dll"))
        with open(os.path.join(broken, "Sample.ausp"), encoding="utf-8") as f:
            text = f.read()
        text = text.replace('<skin id="Sample">', '<skin id="">')
        text = re.sub(r'<button id="main_menu"[^>]*/>\n', "", text)
        with open(os.path.join(broken, "Sample.ausp"), "w", encoding="utf-8") as f:
            f.write(text)
        os.remove(os.path.join(broken, "bitmaps", "Full", "play", "hover.bmp"))
        shutil.copy(os.path.join(broken, "bitmaps", "Full", "play", "normal.bmp"),
                    os.path.join(broken, "bitmaps", "Full", "stop", "pressed.bmp"))
        stop = os.path.join(broken, "bitmaps", "Full", "stop", "pressed.bmp")
        # a 36 x 30 image where the compact stop button needs 30 x 24
        shutil.copy(stop, os.path.join(broken, "bitmaps", "Compact", "stop", "pressed.bmp"))
        before = tree_digest(broken)
        r = run(cli, "check", os.path.join(broken, "Sample.ausp"), ok=False)
        assert r.returncode == 1, r.stdout
        err = r.stderr
        assert "error: Skin ID must not be empty." in err, err
        assert err.count("No \"main_menu\" button found") == 2, err
        assert "warning: Image \"%s\" is missing" % os.path.join(broken, "bitmaps", "Full", "play", "hover.bmp") in err, err
        assert ("warning: %s : file is 36 x 30 but 30 x 24 is required"
                % os.path.join(broken, "bitmaps", "Compact", "stop", "pressed.bmp")) in err, err
        assert "auralis-check-" not in err, "messages name the scratch copy:\n" + err
        assert tree_digest(broken) == before, "check changed the project"

        # a wrongly sized image compiles, fitted, with the warnings on standard error
        sized = os.path.join(tmp, "Sized")
        shutil.copytree(sample, sized)
        wrong = os.path.join(sized, "bitmaps", "Compact", "stop", "pressed.bmp")
        shutil.copy(os.path.join(sized, "bitmaps", "Full", "stop", "pressed.bmp"), wrong)
        r = run(cli, "compile", os.path.join(sized, "Sample.ausp"))
        assert r.stderr == ("Invalid dimensions of the following images:\n"
                            "Compiled images have been truncated or filled using a transparent color.\n"
                            "%s : file is 36 x 30 but 30 x 24 is required\n" % wrong), r.stderr
        _, fitted, _, _ = read_skin(os.path.join(sized, "Sample.dll"))
        assert int.from_bytes(fitted["COMPACT_STOP_PRESSED"][4:8], "little") == 30

        # a FIFO in place of a file is refused at once by every command, never waited on
        piped = os.path.join(tmp, "Piped")
        shutil.copytree(sample, piped)
        fifo_cases = [
            (os.path.join(piped, "bitmaps", "Full", "play", "hover.bmp"), ["check", os.path.join(piped, "Sample.ausp")]),
            (os.path.join(piped, "bitmaps", "Full", "play", "hover.bmp"), ["compile", os.path.join(piped, "Sample.ausp")]),
            (os.path.join(piped, "Sample.ausp"), ["check", os.path.join(piped, "Sample.ausp")]),
            (os.path.join(tmp, "pipe.dll"), ["info", os.path.join(tmp, "pipe.dll")]),
            (os.path.join(tmp, "pipe.dll"), ["import", os.path.join(tmp, "pipe.dll"), tmp, "FromPipe"]),
        ]
        for fifo, argv in fifo_cases:
            saved = fifo + ".saved"
            if os.path.exists(fifo):
                os.rename(fifo, saved)
            os.mkfifo(fifo)
            try:
                r = subprocess.run([cli, *argv], capture_output=True, text=True, timeout=60)
            except subprocess.TimeoutExpired:
                raise AssertionError("%s blocked on the FIFO %s" % (argv[0], fifo))
            finally:
                os.remove(fifo)
                if os.path.exists(saved):
                    os.rename(saved, fifo)
            assert r.returncode == 1, (argv, r.stdout, r.stderr)
            assert 'Unable to read "%s".\nIt is not a regular file' % fifo in r.stderr, (argv, r.stderr)
        assert not os.path.exists(os.path.join(tmp, "FromPipe"))

        # a linked folder that leads outside: read, but never written through
        linked = os.path.join(tmp, "Linked")
        outside = os.path.join(tmp, "outside")
        shutil.copytree(sample, linked)
        os.remove(os.path.join(linked, "Sample.dll"))
        shutil.move(os.path.join(linked, "bitmaps", "Full", "play"), outside)
        os.symlink(outside, os.path.join(linked, "bitmaps", "Full", "play"))
        os.remove(os.path.join(outside, "hover.bmp"))
        before = tree_digest(outside)
        for command in ("check", "compile"):
            r = run(cli, command, os.path.join(linked, "Sample.ausp"), ok=False)
            assert r.returncode == 1 and 'Unable to write into "%s"' % os.path.join(linked, "bitmaps", "Full", "play") in r.stderr, r.stderr
        assert tree_digest(outside) == before, "written through the link"
        assert not os.path.exists(os.path.join(linked, "Sample.dll"))

        # failures: exit status 1 and the message on standard error
        r = run(cli, "compile", os.path.join(tmp, "none.ausp"), ok=False)
        assert r.returncode == 1 and r.stderr.startswith("Unable to load project file"), r.stderr
        r = run(cli, "compile", ok=False)
        assert r.returncode == 1 and "usage: auralis-skin compile PROJECT.ausp" in r.stderr
        r = run(cli, "--help")
        for usage in ("compile PROJECT.ausp", "import SKIN.dll LOCATION NAME", "check PROJECT.ausp", "--version",
                      "BMP files read:"):
            assert usage in r.stdout, r.stdout
        # --version prints the designer's version line and succeeds
        r = run(cli, "--version")
        assert r.stdout == "Auralis Skin Design Tool 6.1\n" and r.stderr == "", (r.stdout, r.stderr)
        designer = os.path.join(args.build_dir or "", "src", "designer", "auralis-skin-designer")
        if os.path.isfile(designer):
            assert subprocess.run([designer, "--version"], capture_output=True, text=True).stdout == r.stdout
    return 0


if __name__ == "__main__":
    sys.exit(main())
