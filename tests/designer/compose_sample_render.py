"""Checks pictures drawn by `auralis-skin-designer --render` against pictures composed here,
independently, from a skin project's own image files and rectangles.

usage: compose_sample_render.py PROJECT.ausp RENDER_DIR
RENDER_DIR holds MODE-STATE.png for each mode and state to check. Exit status 0 when every
picture matches, 1 with one line per mismatch otherwise.

The rules composed here are the viewer's documented ones: the body, then each control in
file order, the transparent colour 255,0,255 left out of every image; buttons from the
image of their state; sliders from background, the selection image left of the thumb's
centre and the thumb, the thumb in the middle of the track; the panel filled with its icons
background colour; level meters black with a 3/5 green sample level; the sound images'
disabled image; the combo box as a plain grey-bordered box. Text labels are font
rasterisation, which no second renderer reproduces pixel for pixel: inside their
rectangles every pixel must be a blend of what lies beneath and the text colour, ink must
be there, and it must sit where the alignment puts it.
"""
import os
import sys
import xml.etree.ElementTree as ET

from PIL import Image

MAGENTA = (255, 0, 255)
CHECKABLE = ("checkbtn", "radiobtn")


def rect_of(text):
    x, y, w, h = (int(v) for v in text.split(","))
    return x, y, x + w, y + h


def colour_of(text):
    r, g, b = (int(v) for v in text.split(","))
    return r, g, b, 255


def load(path):
    return Image.open(path).convert("RGB")


def paste_keyed(canvas, image, x, y):
    """Every pixel of `image` but the transparent colour, at x, y."""
    src, dst = image.load(), canvas.load()
    for iy in range(image.height):
        for ix in range(image.width):
            px = src[ix, iy]
            cx, cy = x + ix, y + iy
            if px != MAGENTA and 0 <= cx < canvas.width and 0 <= cy < canvas.height:
                dst[cx, cy] = px + (255,)


def fill(canvas, left, top, right, bottom, colour):
    dst = canvas.load()
    for y in range(max(top, 0), min(bottom, canvas.height)):
        for x in range(max(left, 0), min(right, canvas.width)):
            dst[x, y] = colour


def button_state(kind, state, folder):
    checked = state == "checked" and kind in CHECKABLE
    wanted = {"disabled": "disabled", "pressed": "pressed", "hover": "hover"}.get(state, "normal")
    if checked:
        wanted = "checked"
    path = os.path.join(folder, wanted + ".bmp")
    return path if os.path.exists(path) else os.path.join(folder, "normal.bmp")


def compose(project_dir, mode, state):
    """The picture of `mode` in `state`, and the text labels as (rect, colour, align)."""
    folder = os.path.join(project_dir, "bitmaps", mode.get("id"))
    body = load(os.path.join(folder, "body.bmp"))
    canvas = Image.new("RGBA", body.size, (0, 0, 0, 0))
    paste_keyed(canvas, body, 0, 0)
    texts = []
    for element in mode:
        kind, cid = element.tag, element.get("id")
        images = os.path.join(folder, cid)
        if kind in ("button", "checkbtn", "radiobtn"):
            left, top, right, bottom = rect_of(element.get("rect"))
            image = load(button_state(kind, state, images))
            paste_keyed(canvas, image, left + int((right - left - image.width) / 2),
                        top + int((bottom - top - image.height) / 2))
        elif kind == "slider":
            left, top, right, bottom = rect_of(element.get("rect"))
            tw, th = int(element.get("thumb_width")), int(element.get("thumb_height"))
            offset = (right - left - tw) // 2
            paste_keyed(canvas, load(os.path.join(images, "background.bmp")), left, top)
            selection = load(os.path.join(images, "selection.bmp"))
            part = min(selection.width, offset + tw // 2)
            paste_keyed(canvas, selection.crop((0, 0, part, selection.height)), left, top)
            thumb = {"disabled": "thumb_disabled", "hover": "thumb_hover", "pressed": "thumb_hover"}.get(state, "thumb")
            paste_keyed(canvas, load(os.path.join(images, thumb + ".bmp")), left + offset,
                        top + int((bottom - top - th) / 2))
        elif kind == "panel":
            fill(canvas, *rect_of(element.get("rect")), colour_of(element.get("icons_bkcolor")))
        elif kind == "text":
            font = element.find("font")
            texts.append((rect_of(element.get("rect")), colour_of(font.get("color")), element.get("align")))
        elif kind == "bitmap":
            left, top, right, bottom = rect_of(element.get("rect"))
            if cid in ("sound_image_1", "sound_image_2"):
                image = load(os.path.join(images, "disabled.bmp"))
                paste_keyed(canvas, image, left + int((right - left - image.width) / 2),
                            top + int((bottom - top - image.height) / 2))
            else:
                fill(canvas, left, top, right, bottom, (0, 0, 0, 255))
                if state != "disabled":
                    fill(canvas, left, top, left + (right - left) * 3 // 5, bottom, (0, 200, 0, 255))
        elif kind == "combobox":
            x, y = (int(v) for v in element.get("pos").split(","))
            w = int(element.get("width"))
            fill(canvas, x, y, x + w, y + 21, (122, 122, 122, 255))
            field = (240, 240, 240, 255) if state == "disabled" else (255, 255, 255, 255)
            fill(canvas, x + 1, y + 1, x + w - 1, y + 20, field)
            if w >= 20:
                bx = x + w - 18
                fill(canvas, bx, y + 1, bx + 17, y + 20, (225, 225, 225, 255))
                arrow = (160, 160, 160, 255) if state == "disabled" else (0, 0, 0, 255)
                for k in range(4):
                    fill(canvas, bx + 8 - 3 + k, y + 8 + k, bx + 8 + 4 - k, y + 9 + k, arrow)
    return canvas, texts


def check_text(rendered, composed, rect, colour, align, where):
    left, top, right, bottom = rect
    faults = []
    ink = []
    for y in range(top, bottom):
        for x in range(left, right):
            got, under = rendered.getpixel((x, y)), composed.getpixel((x, y))
            for c in range(3):
                low, high = sorted((under[c], colour[c]))
                if not low - 2 <= got[c] <= high + 2:
                    faults.append(f"{where}: pixel {x},{y} is {got}, no blend of {under} and {colour}")
                    return faults
            if sum(abs(got[c] - under[c]) for c in range(3)) > 60:
                ink.append(x)
    if not ink:
        return [f"{where}: no text drawn in {rect}"]
    first, last = min(ink), max(ink)
    if align == "left" and first - left > 3:
        faults.append(f"{where}: left-aligned text starts at {first}, {first - left} px in")
    if align == "right" and (right - 1) - last > 3:
        faults.append(f"{where}: right-aligned text ends at {last}, {right - 1 - last} px short")
    if align == "center" and abs((first + last + 1) / 2 - (left + right) / 2) > 2:
        faults.append(f"{where}: centred text spans {first}..{last} in {left}..{right}")
    return faults


def main():
    project, render_dir = sys.argv[1], sys.argv[2]
    root = ET.parse(project).getroot()
    project_dir = os.path.dirname(os.path.abspath(project))
    faults, checked = [], 0
    for name in sorted(os.listdir(render_dir)):
        if not name.endswith(".png"):
            continue
        mode_id, state = name[:-4].rsplit("-", 1)
        mode = next(m for m in root.findall("skinmode") if m.get("id") == mode_id)
        composed, texts = compose(project_dir, mode, state)
        rendered = Image.open(os.path.join(render_dir, name)).convert("RGBA")
        checked += 1
        if rendered.size != composed.size:
            faults.append(f"{name}: size {rendered.size}, composed {composed.size}")
            continue
        in_text = set()
        for (left, top, right, bottom), colour, align in texts:
            in_text.update((x, y) for y in range(top, bottom) for x in range(left, right))
            faults += check_text(rendered, composed, (left, top, right, bottom), colour, align, name)
        got, want = rendered.load(), composed.load()
        wrong = [(x, y) for y in range(composed.height) for x in range(composed.width)
                 if (x, y) not in in_text and got[x, y] != want[x, y]]
        if wrong:
            x, y = wrong[0]
            faults.append(f"{name}: {len(wrong)} pixels differ, first at {x},{y}: "
                          f"{rendered.getpixel((x, y))} drawn, {composed.getpixel((x, y))} composed")
    if not checked:
        faults.append("no pictures to check")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
