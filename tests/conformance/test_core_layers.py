"""The folders of src/core are layers: each includes only itself and the folders below
it, so no circle can form again, and no file of the core includes Qt or the zip
library. src/design, the layer of Qt-read designs, sits on the core and below the
designer and the command-line tool: it includes none of theirs."""
import argparse
import os
import re
import sys

# Lowest first.
LAYERS = ["base", "io", "catalog", "container", "controls", "document"]
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    args, _ = parser.parse_known_args()
    core = os.path.join(args.source_dir, "src", "core")
    faults = []
    for folder in sorted(os.listdir(core)):
        path = os.path.join(core, folder)
        if not os.path.isdir(path):
            continue
        if folder not in LAYERS:
            faults.append("%s: a folder of the core that has no place among the layers" % folder)
            continue
        for name in sorted(os.listdir(path)):
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    where = "%s/%s:%d" % (folder, name, number)
                    if m.group(1) == "<" and (m.group(2).startswith("Q") or m.group(2) in ("zip.h", "zlib.h")):
                        faults.append("%s includes Qt or the zip library (%s)" % (where, m.group(2)))
                    target = m.group(2).split("/")[0]
                    if m.group(1) == '"' and target in LAYERS and LAYERS.index(target) > LAYERS.index(folder):
                        faults.append("%s includes %s, a layer above it" % (where, m.group(2)))
    design = os.path.join(args.source_dir, "src", "design")
    above = set(os.listdir(os.path.join(args.source_dir, "src"))) - {"core", "design"}
    headers_above = set()
    for folder in above:
        for _, _, files in os.walk(os.path.join(args.source_dir, "src", folder)):
            headers_above.update(f for f in files if f.endswith(".h"))
    for name in sorted(os.listdir(design)) if os.path.isdir(design) else []:
        with open(os.path.join(design, name), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) != '"':
                    continue
                target = m.group(2)
                first = target.split("/")[0]
                local = os.path.exists(os.path.join(design, target))
                if not local and (first not in LAYERS or os.path.basename(target) in headers_above):
                    faults.append("design/%s:%d includes %s, which is not of the core" % (name, number, target))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
