#!/usr/bin/python3
"""Writes skin-mypaint.ora with MyPaint's own document code, run headless:
/usr/bin/python3 make_ora.py (needs the mypaint package). The layer pictures are
drawn with PIL; MyPaint arranges them in stacks, hides the states an author hides,
and writes the OpenRaster file with its merged image."""
import os
import sys
import tempfile

sys.path.insert(0, "/usr/lib/mypaint")
from PIL import Image, ImageDraw  # noqa: E402
import lib.modes  # noqa: E402
import lib.mypaintlib  # noqa: E402
# Layers combine as plain "normal" (source over), not MyPaint's default pigment mixing.
lib.modes.set_default_mode(lib.mypaintlib.CombineNormal)
import lib.document  # noqa: E402
import lib.layer  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def picture(folder, name, size, draw):
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw(ImageDraw.Draw(img))
    path = os.path.join(folder, name + ".png")
    img.save(path)
    return path


def layer(doc, folder, name, x, y, size, draw, visible=True):
    lay = lib.layer.PaintingLayer(name=name)
    lay.load_surface_from_pixbuf_file(picture(folder, name + "_%d_%d" % (x, y), size, draw), x, y)
    lay.visible = visible
    return lay


def stack(name, children, visible=True):
    group = lib.layer.LayerStack(name=name)
    for child in children:  # the first child is on top
        group.append(child)
    group.visible = visible
    return group


def main():
    doc = lib.document.Document()
    with tempfile.TemporaryDirectory() as tmp:
        fill = lambda colour: (lambda d: d.rectangle([0, 0, 999, 999], fill=colour))
        full = stack("Full", [
            layer(doc, tmp, "notes", 165, 0, (20, 20), fill((0, 0, 0, 255))),
            stack("play", [
                layer(doc, tmp, "normal", 10, 10, (40, 24), fill((0, 170, 0, 255))),
                layer(doc, tmp, "hover", 10, 10, (40, 24), fill((0, 255, 0, 255)), visible=False),
                # a soft shadow: half transparent, blended onto the body by the import
                layer(doc, tmp, "pressed", 10, 10, (40, 24), fill((0, 60, 0, 128)), visible=False),
            ]),
            layer(doc, tmp, "main_menu", 60, 10, (50, 26),
                  lambda d: d.ellipse([0, 0, 49, 25], fill=(255, 204, 0, 255))),
            layer(doc, tmp, "exit", 100, 60, (20, 20), fill((255, 0, 0, 128))),
            layer(doc, tmp, "body", 0, 0, (160, 100), fill((51, 102, 153, 255))),
        ])
        compact = stack("Compact", [
            layer(doc, tmp, "main_menu", 10, 130, (30, 20), fill((255, 204, 0, 255))),
            stack("play", [layer(doc, tmp, "normal", 50, 130, (20, 20),
                                 lambda d: d.ellipse([0, 0, 19, 19], fill=(68, 221, 68, 255)))]),
            layer(doc, tmp, "body", 0, 120, (80, 40), fill((32, 32, 32, 255))),
        ])
        root = doc.layer_stack
        for empty in list(root):  # the empty layer a new document starts with
            root.remove(empty)
        root.append(full)
        root.append(compact)
        doc.save(os.path.join(HERE, "skin-mypaint.ora"))


if __name__ == "__main__":
    main()
