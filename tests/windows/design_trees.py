"""The projects import-design makes on Windows and on the build machine, compared.

An OpenRaster design's images are PNG files, decoded alike on both: its project must be
the same bytes. An SVG design is rasterised by Qt Svg, 6.8 in the Windows build and the
build machine's own (6.4 on Debian 12) in the Linux one, and the two antialias the edges
of shapes a little differently (a few levels at rounded corners): there the bitmaps are
held to the rule the import test (tests/design) holds a design's own rendering to, every
pixel the same except beside an edge, where the two may differ by up to 48 a channel."""
import io
import os

from PIL import Image

EDGE_TOLERANCE = 48


def tree(folder):
    """Every file below the folder: its path relative to it and its bytes."""
    out = {}
    for root, dirs, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = f.read()
    return out


def _drawing_difference(host, windows):
    """Why two bitmaps do not show the same drawing, or None when they do."""
    a = Image.open(io.BytesIO(host)).convert("RGB")
    b = Image.open(io.BytesIO(windows)).convert("RGB")
    if a.size != b.size:
        return "%s against %s pixels" % (b.size, a.size)
    w, h = a.size
    pa, pb = a.load(), b.load()
    for y in range(h):
        for x in range(w):
            if pa[x, y] == pb[x, y]:
                continue
            d = max(abs(p - q) for p, q in zip(pa[x, y], pb[x, y]))
            edge = any(pa[min(max(x + dx, 0), w - 1), min(max(y + dy, 0), h - 1)] != pa[x, y]
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1))
            if not edge or d > EDGE_TOLERANCE:
                return "at %d, %d: %s against %s" % (x, y, pb[x, y], pa[x, y])
    return None


def assert_same_project(label, host, windows, svg):
    """host and windows: trees of the two projects; svg: the design was an SVG drawing."""
    assert windows.keys() == host.keys(), "%s: the imported trees differ:\n%s\n%s" % (
        label, sorted(host), sorted(windows))
    for name, data in host.items():
        if windows[name] == data:
            continue
        assert svg and name.endswith(".bmp"), "%s: %s differs after import-design" % (label, name)
        why = _drawing_difference(data, windows[name])
        assert why is None, "%s: %s is drawn otherwise after import-design, %s" % (label, name, why)
