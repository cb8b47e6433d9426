"""Shape of `auralis-skin catalog`: one tab-separated line per entry, no header."""
import argparse
import re
import subprocess
import sys

PLACEMENT = re.compile(r"^(menu|toolbar|window):(\d+),(\d+),(\d+),(\d+)$")
TYPES = {"main menu button", "minimize button", "button", "check button", "radio button",
         "text label", "panel", "slider", "bitmap", "combo box"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build-dir")
    parser.add_argument("--source-dir")
    args = parser.parse_args()

    run = subprocess.run([args.cli, "catalog"], capture_output=True, check=True)
    text = run.stdout.decode("utf-8")
    assert text.endswith("\n") and "\r" not in text, "lines end with a single line feed"
    lines = text[:-1].split("\n")
    assert len(lines) == 113, len(lines)

    kinds_seen = {"menu": 0, "toolbar": 0, "window": 0}
    ids = set()
    for n, line in enumerate(lines, 1):
        fields = line.split("\t")
        assert len(fields) == 6, (n, fields)
        pos, cid, typ, caption, group, placements = fields
        assert pos == str(n), (n, pos)
        assert re.fullmatch(r"[a-z0-9_]+", cid) and cid not in ids, cid
        ids.add(cid)
        assert typ in TYPES, typ
        assert group.split("|")[0] in ("Menu", "Main window"), group
        assert bool(caption) == group.startswith("Menu|"), (cid, caption, group)
        items = placements.split(" ") if placements else []
        assert len(items) <= 2, cid
        for i, item in enumerate(items):
            m = PLACEMENT.match(item)
            assert m, (cid, item)
            kind = m.group(1)
            left, top, right, bottom = map(int, m.groups()[1:])
            assert 0 <= left < right <= 413 and 0 <= top < bottom <= 450, (cid, item)
            assert (kind == "menu") == (i == 0 and group.startswith("Menu|")), (cid, item)
            kinds_seen[kind] += 1

    assert lines[0] == "1\tmain_menu\tmain menu button\t\tMain window\t", repr(lines[0])
    assert lines[2] == "3\tnew\tbutton\tNew\tMenu|File\tmenu:3,29,31,48 toolbar:3,49,26,72", repr(lines[2])
    assert kinds_seen == {"menu": 87, "toolbar": 14, "window": 57}, kinds_seen

    # The command takes no arguments.
    bad = subprocess.run([args.cli, "catalog", "extra"], capture_output=True)
    assert bad.returncode == 2 and not bad.stdout, bad
    print("ok")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        print("FAIL:", e, file=sys.stderr)
        sys.exit(1)
