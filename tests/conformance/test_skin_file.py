"""Skin files read by readers nobody here wrote: python3-pefile, llvm-readobj and PIL.

Our own reader (through skin_file_tool dump and `auralis-skin info`) must see exactly
what they see, on files we write and on resource DLLs linked by the GNU tools."""
import argparse
import glob
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import pefile
from PIL import Image

EXPECTED_WARNINGS = ("AddressOfEntryPoint", "Byte 0x00 makes up")


def fnv(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%x" % h


def rid(entry_id, entry_name):
    return entry_name.decode("utf-8") if entry_name is not None else "#%d" % entry_id


def find_llvm_readobj():
    for name in ("llvm-readobj", "llvm-readobj-14", "llvm-readobj-15", "llvm-readobj-16"):
        path = shutil.which(name)
        if path:
            return path
    found = sorted(glob.glob("/usr/lib/llvm-*/bin/llvm-readobj"))
    assert found, "llvm-readobj not found"
    return found[-1]


def pefile_view(path):
    pe = pefile.PE(path)
    warnings = [w for w in pe.get_warnings() if not any(x in w for x in EXPECTED_WARNINGS)]
    assert not warnings, (path, warnings)
    resources, strings = [], {}
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []:
        for n in t.directory.entries:
            for lang in n.directory.entries:
                d = lang.data.struct
                data = pe.get_data(d.OffsetToData, d.Size)
                resources.append((rid(t.id, t.name), rid(n.id, n.name), lang.id, d.Size, fnv(data)))
            strings.update({str(k): v for k, v in (getattr(n.directory, "strings", None) or {}).items()})
    version = None
    if hasattr(pe, "VS_FIXEDFILEINFO"):
        fixed = pe.VS_FIXEDFILEINFO[0]
        tables = []
        for info in pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for st in info.StringTable:
                    tables.append((st.LangID.decode(), {k.decode(): v.decode() for k, v in st.entries.items()}))
        version = {"ms": fixed.FileVersionMS, "ls": fixed.FileVersionLS, "tables": tables}
    return pe, resources, strings, version


LLVM_LINE = re.compile(r"^\s*(Type|Name|Language): (?:(.*?) )?\(ID (\d+)\) \[$|^\s*(Type|Name): (.*) \[$")


def llvm_view(readobj, path):
    out = subprocess.run([readobj, "--coff-resources", path], capture_output=True, check=True).stdout.decode()
    resources, level, cur, data, in_data = [], {}, None, bytearray(), False
    for line in out.splitlines():
        m = LLVM_LINE.match(line)
        if m:
            if m.group(1):
                kind, value = m.group(1), "#" + m.group(3)
            else:
                kind, value = m.group(4), m.group(5)
            level[kind] = value
            continue
        s = line.strip()
        if s.startswith("DataSize:"):
            cur = int(s.split(":")[1])
        elif s == "Data (":
            in_data, data = True, bytearray()
        elif in_data and s == ")":
            in_data = False
            lang = int(level["Language"][1:])
            resources.append((level["Type"], level["Name"], lang, cur, fnv(bytes(data))))
        elif in_data:
            hexpart = s.split(":", 1)[1].split("|")[0]
            data += bytes.fromhex(hexpart.replace(" ", ""))
    return resources


def our_view(tool, path):
    return json.loads(subprocess.run([tool, "dump", path], capture_output=True, check=True).stdout.decode())


def pil_pixels(dib):
    """Decode a packed DIB with PIL: prepend the file header BMP files have."""
    header_size, = struct.unpack_from("<I", dib, 0)
    bits, = struct.unpack_from("<H", dib, 14)
    used, = struct.unpack_from("<I", dib, 32) if header_size >= 40 else (0,)
    compression, = struct.unpack_from("<I", dib, 16) if header_size >= 40 else (0,)
    colors = used or (1 << bits if bits <= 8 else 0)
    masks = 12 if header_size == 40 and compression == 3 else 0
    offset = 14 + header_size + masks + 4 * colors
    bmp = b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, offset) + dib
    image = Image.open(io.BytesIO(bmp)).convert("RGB")
    return image.size, fnv(image.tobytes())


def check_file(tool, readobj, path, expected=None):
    """All readers list the same resources; returns their views."""
    pe, pe_res, pe_strings, pe_version = pefile_view(path)
    llvm_res = llvm_view(readobj, path)
    ours = our_view(tool, path)
    our_res = [(r["type"], r["name"], r["language"], r["size"], r["fnv"]) for r in ours["resources"]]
    assert pe_res == our_res, (path, pe_res, our_res)
    assert llvm_res == our_res, (path, llvm_res, our_res)
    if expected is not None:
        assert [r[:4] for r in our_res] == expected, (path, [r[:4] for r in our_res], expected)
    assert {k: v for k, v in pe_strings.items() if v} == ours["strings"], (pe_strings, ours["strings"])
    if pe_version:
        assert ours["version"]["found"]
        fixed = ours["version"]["fixed"]
        assert (fixed[2], fixed[3]) == (pe_version["ms"], pe_version["ls"])
        # pefile reads only the first string table of a StringFileInfo.
        first = ours["version"]["tables"][0]
        assert pe_version["tables"][0] == (first["key"], dict(first["strings"])), (pe_version, first)
    # Every bitmap: our decoder and PIL see the same pixels.
    data = open(path, "rb").read()
    for bitmap in ours["bitmaps"]:
        res = next(r for r in ours["resources"] if r["type"] == "#2" and r["name"] == bitmap["name"])
        dib = data[res["offset"]:res["offset"] + res["size"]]
        size, pixels = pil_pixels(dib)
        assert (bitmap["width"], bitmap["height"], bitmap["pixels"]) == (size[0], size[1], pixels), (bitmap, size)
    return pe, ours


def check_layout(pe, path):
    """What the loader relies on: sections back to back, SizeOfImage, relocations, checksum."""
    assert pe.verify_checksum(), path
    sections = sorted(pe.sections, key=lambda s: s.VirtualAddress)
    align = pe.OPTIONAL_HEADER.SectionAlignment
    up = lambda v: (v + align - 1) // align * align
    for a, b in zip(sections, sections[1:]):
        assert up(a.VirtualAddress + max(a.Misc_VirtualSize, 1)) == b.VirtualAddress, (path, a.Name, b.Name)
    last = sections[-1]
    assert pe.OPTIONAL_HEADER.SizeOfImage == up(last.VirtualAddress + last.Misc_VirtualSize), path
    rsrc = pe.OPTIONAL_HEADER.DATA_DIRECTORY[2]
    assert any(s.VirtualAddress == rsrc.VirtualAddress for s in sections), path


def make_gnu_dll(workdir, with_relocations):
    """A resource DLL as the GNU tools build it: string tables, bitmaps of several formats, version info."""
    base = Image.new("RGB", (7, 5))
    base.putdata([((x * 40) % 256, (y * 60) % 256, (x * y * 9) % 256) for y in range(5) for x in range(7)])
    base.save(os.path.join(workdir, "rgb24.bmp"))
    base.convert("P", palette=Image.ADAPTIVE, colors=200).save(os.path.join(workdir, "pal8.bmp"))
    base.convert("1").save(os.path.join(workdir, "mono.bmp"))
    subprocess.run(["convert", os.path.join(workdir, "rgb24.bmp"), "-colors", "16", "-type", "palette",
                    "bmp3:" + os.path.join(workdir, "pal4.bmp")], check=True)
    subprocess.run(["convert", os.path.join(workdir, "rgb24.bmp"), "-colors", "100", "-type", "palette",
                    "-compress", "RLE", "bmp3:" + os.path.join(workdir, "rle8.bmp")], check=True)
    rc = r'''
STRINGTABLE
BEGIN
  0 "<skin id=""gnu""><description>© 2026</description></skin>"
  17 "second block"
END
NORMAL_BODY BITMAP "rgb24.bmp"
normal_play_hover BITMAP "pal8.bmp"
Mono BITMAP "mono.bmp"
PAL4 BITMAP "pal4.bmp"
RLE8 BITMAP "rle8.bmp"
101 BITMAP "rgb24.bmp"
LANGUAGE 7, 1
GERMAN BITMAP "pal4.bmp"
1 VERSIONINFO
FILEVERSION 3,4,5,6
PRODUCTVERSION 6,0,0,0
FILEOS 0x40004
FILETYPE 2
BEGIN
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200, 0, 1200
  END
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "Comments", "gnu"
      VALUE "FileVersion", "3, 4, 5, 6"
      VALUE "LegalCopyright", "© 2026 Skins"
      VALUE "Empty", ""
    END
    BLOCK "000004b0"
    BEGIN
      VALUE "Comments", "second"
    END
  END
END
'''
    rc_path = os.path.join(workdir, "gnu.rc")
    with open(rc_path, "w", encoding="utf-8") as f:
        f.write(rc)
    obj = os.path.join(workdir, "gnu.o")
    subprocess.run(["i686-w64-mingw32-windres", "--preprocessor=cpp", "-c", "65001", "-I", workdir,
                    rc_path, "-O", "coff", "-o", obj], check=True, cwd=workdir)
    objects = [obj]
    if with_relocations:
        asm = os.path.join(workdir, "code.s")
        with open(asm, "w") as f:
            f.write(".data\n.globl _value\n_value: .long _value\n.long 0x12345678\n.text\n.globl _f\n_f: ret\n")
        subprocess.run(["i686-w64-mingw32-as", asm, "-o", asm + ".o"], check=True)
        objects.append(asm + ".o")
    dll = os.path.join(workdir, "gnu_reloc.dll" if with_relocations else "gnu.dll")
    subprocess.run(["i686-w64-mingw32-ld", "-shared", "-e", "0", "--dynamicbase", "-o", dll] + objects, check=True)
    return dll


def dib_size(w, h):
    return 40 + ((w * 24 + 31) // 32) * 4 * h


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir")
    args = parser.parse_args()
    tool = os.path.join(args.build_dir, "tests", "skin_file_tool")
    readobj = find_llvm_readobj()
    work = tempfile.mkdtemp(prefix="auralis-conformance-")
    try:
        # 1. The template alone.
        template = os.path.join(work, "template.dll")
        subprocess.run([tool, "template", template], check=True)
        assert os.path.getsize(template) == 12288
        pe, ours = check_file(tool, readobj, template, [("#16", "#1", 1033, 556)])
        check_layout(pe, template)
        assert pe.FILE_HEADER.Machine == 0x14C and pe.FILE_HEADER.Characteristics == 0x2102
        assert pe.OPTIONAL_HEADER.ImageBase == 0x10000000 and pe.OPTIONAL_HEADER.Subsystem == 2
        assert [s.Name.rstrip(b"\0") for s in pe.sections] == [b".rsrc", b".reloc"]
        assert pe.OPTIONAL_HEADER.DATA_DIRECTORY[5].Size == 8
        relocs = pe.DIRECTORY_ENTRY_BASERELOC
        assert len(relocs) == 1 and relocs[0].struct.VirtualAddress == 0 and relocs[0].struct.SizeOfBlock == 8
        assert not hasattr(pe, "DIRECTORY_ENTRY_IMPORT") and not hasattr(pe, "DIRECTORY_ENTRY_EXPORT")

        # 2. A compiled skin: bitmaps (one name twice, one non-ASCII), the description, version stamps.
        skin = os.path.join(work, "Blue.dll")
        description = "<skin id=\"blue\"><description>Grüße " + "x" * 3000 + "</description></skin>"
        with open(os.path.join(work, "description.xml"), "w", encoding="utf-8") as f:
            f.write(description)
        subprocess.run([tool, "write", skin, "--bitmap", "normal_body", "64", "40",
                        "--bitmap", "NORMAL_BODY", "10", "10", "--bitmap", "normal_play_hover", "3", "1",
                        "--bitmap", "über_x", "5", "2", "--string-file", "0", os.path.join(work, "description.xml"),
                        "--version", "2.5", "--comments", "blue", "--copyright", "© 2026 Skins"], check=True)
        units = len(description.encode("utf-16-le")) // 2
        pe, ours = check_file(tool, readobj, skin, [
            ("#2", "NORMAL_BODY", 0, dib_size(64, 40)), ("#2", "NORMAL_PLAY_HOVER", 0, 52),
            ("#2", "ÜBER_X", 0, dib_size(5, 2)), ("#6", "#1", 0, 2 * (16 + units)),
            ("#16", "#1", 1033, 556 - 12 - 8)])  # shorter Comments and LegalCopyright values
        check_layout(pe, skin)
        assert ours["strings"] == {"0": description}
        assert [s.Name.rstrip(b"\0") for s in pe.sections] == [b".rsrc", b".reloc"]
        assert pe.sections[1].VirtualAddress > 0x2000, "the relocations moved up behind the grown resources"
        assert pe.DIRECTORY_ENTRY_BASERELOC[0].struct.SizeOfBlock == 8
        table = dict(ours["version"]["tables"][0]["strings"])
        assert ours["version"]["file_version"] == "2.5.0.0"
        assert table["FileVersion"] == "2, 5, 0, 0" and table["Comments"] == "blue"
        assert table["LegalCopyright"] == "© 2026 Skins" and table["ProductVersion"] == "6.0"
        data = open(skin, "rb").read()
        for r in ours["resources"]:
            if r["type"] == "#2":
                header = struct.unpack_from("<IiiHHIIiiII", data, r["offset"])
                assert header[0] == 40 and header[2] > 0 and header[3:] == (1, 24, 0, 0, 0, 0, 0, 0), header

        # 3. Resource DLLs linked by the GNU tools, as they come and after our updater changed them.
        for with_relocations in (False, True):
            dll = make_gnu_dll(work, with_relocations)
            pe, ours = check_file(tool, readobj, dll)
            names = [(r["type"], r["name"], r["language"]) for r in ours["resources"]]
            assert ("#2", "GERMAN", 1031) in names and ("#2", "#101", 1033) in names, names
            assert {b["name"] for b in ours["bitmaps"]} == {"GERMAN", "MONO", "NORMAL_BODY", "NORMAL_PLAY_HOVER",
                                                         "PAL4", "RLE8", "#101"}
            assert ours["version"]["file_version"] == "3.4.5.6"
            assert [t["key"] for t in ours["version"]["tables"]] == ["040904b0", "000004b0"]
            assert ["LegalCopyright", "© 2026 Skins"] in ours["version"]["tables"][0]["strings"]
            assert ["Empty", ""] in ours["version"]["tables"][0]["strings"]

            before = open(dll, "rb").read()
            old_sections = {s.Name: s.get_data() for s in pe.sections if s.Name.rstrip(b"\0") != b".rsrc"}
            old_symbols = subprocess.run(["i686-w64-mingw32-objdump", "-t", dll], capture_output=True).stdout
            blob = os.path.join(work, "blob.bin")
            with open(blob, "wb") as f:  # a 40 x 60 24-bit DIB: the section must grow
                f.write(struct.pack("<IiiHHIIiiII", 40, 40, 60, 1, 24, 0, 0, 0, 0, 0, 0))
                f.write(bytes((i * 7) % 256 for i in range(120 * 60)))
            updated = dll + ".updated.dll"
            shutil.copy(dll, updated)
            subprocess.run([tool, "update", updated, "#2", "ADDED", "0", blob], check=True)
            subprocess.run([tool, "update", updated, "#6", "#2", "1033", "--delete"], check=True)
            pe2, ours2 = check_file(tool, readobj, updated)
            check_layout(pe2, updated)
            names2 = [(r["type"], r["name"], r["language"]) for r in ours2["resources"]]
            assert ("#6", "#2", 1033) in names and ("#2", "ADDED", 0) not in names
            assert set(names2) == set(names) - {("#6", "#2", 1033)} | {("#2", "ADDED", 0)}, names2
            for s in pe2.sections:
                if s.Name in old_sections:
                    assert s.get_data() == old_sections[s.Name], s.Name
            new_symbols = subprocess.run(["i686-w64-mingw32-objdump", "-t", updated], capture_output=True).stdout
            assert new_symbols.replace(updated.encode(), b"") == old_symbols.replace(dll.encode(), b"")
            if with_relocations:
                assert pe2.sections[-1].Name.rstrip(b"\0") == b".reloc"
                assert pe2.sections[-1].VirtualAddress > pe.sections[-1].VirtualAddress
                assert [[e.rva for e in b.entries] for b in pe2.DIRECTORY_ENTRY_BASERELOC] == \
                    [[e.rva for e in b.entries] for b in pe.DIRECTORY_ENTRY_BASERELOC]
            assert before == open(dll, "rb").read()

        # 4. auralis-skin info on our skin and on the GNU file; plain files fail with the loader's message.
        info = subprocess.run([args.cli, "info", skin], capture_output=True, check=True).stdout.decode()
        lines = info.split("\n")
        assert "File version: 2.5.0.0" in lines, info
        assert "Version string 000004b0 LegalCopyright: © 2026 Skins" in lines, info
        assert [l for l in lines if l.startswith("Bitmap ")] == [
            "Bitmap NORMAL_BODY 64x40", "Bitmap NORMAL_PLAY_HOVER 3x1", "Bitmap ÜBER_X 5x2"], info
        assert info.endswith("Description:\n" + description + "\n"), info[-200:]
        gnu_info = subprocess.run([args.cli, "info", dll], capture_output=True, check=True).stdout.decode()
        assert "Bitmap RLE8 7x5" in gnu_info.split("\n") and "Bitmap #101 7x5" in gnu_info.split("\n"), gnu_info
        plain = os.path.join(work, "plain.dll")
        with open(plain, "w") as f:
            f.write("not a program")
        run = subprocess.run([args.cli, "info", plain], capture_output=True)
        assert run.returncode == 1
        assert run.stderr.decode() == ("Unable to load skin file \"%s\".\nSystem error 8 in LoadLibrary "
                                       "(Exec format error)\n" % plain), run.stderr
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
