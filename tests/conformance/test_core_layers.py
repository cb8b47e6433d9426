"""The folders of src/core are layers: each includes only itself and the folders below
it, so no circle can form again, and no file of the core includes Qt."""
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
                    if m.group(1) == "<" and m.group(2).startswith("Q"):
                        faults.append("%s includes Qt (%s)" % (where, m.group(2)))
                    target = m.group(2).split("/")[0]
                    if m.group(1) == '"' and target in LAYERS and LAYERS.index(target) > LAYERS.index(folder):
                        faults.append("%s includes %s, a layer above it" % (where, m.group(2)))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
