#!/usr/bin/python3
"""Generates the bundled sample skin project examples/Sample: its project file
and every bitmap (two body bitmaps and one image per state of each placed
control), so that it compiles without warnings.

Run with Debian's python3 (it needs PIL): /usr/bin/python3 examples/make_sample.py
The output is deterministic; the generated files are committed.
"""
import os
import shutil
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Sample")
SS = 4  # supersampling factor for smooth edges
MAGENTA = (255, 0, 255)

FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    try:
        return ImageFont.truetype(os.path.join(FONT_DIR, name), size)
    except OSError:
        return ImageFont.load_default()


# Palette: graphite with a cyan accent, a warm red for recording.
BG_TOP = (58, 63, 72)
BG_BOTTOM = (34, 37, 43)
PANEL = (22, 25, 29)
PANEL_EDGE = (74, 80, 90)
LCD_TOP = (20, 44, 48)
LCD_BOTTOM = (10, 26, 30)
LCD_TEXT = (110, 226, 232)
ACCENT = (63, 193, 201)
RED = (224, 71, 76)
TEXT = (196, 202, 210)
TEXT_DIM = (120, 126, 136)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vgradient(draw, box, top, bottom):
    x0, y0, x1, y1 = box
    h = max(1, y1 - y0)
    for y in range(y0, y1):
        draw.line([(x0, y), (x1 - 1, y)], fill=lerp(top, bottom, (y - y0) / h))


class Canvas:
    """An RGB picture drawn at SS times its size and reduced at the end."""

    def __init__(self, w, h, fill=(0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGB", (w * SS, h * SS), fill)
        self.d = ImageDraw.Draw(self.img)

    def s(self, *v):
        return [int(round(x * SS)) for x in v]

    def gradient(self, box, top, bottom):
        x0, y0, x1, y1 = self.s(*box)
        vgradient(self.d, (x0, y0, x1, y1), top, bottom)

    def rrect(self, box, r, fill=None, outline=None, width=1):
        self.d.rounded_rectangle(self.s(*box), radius=r * SS, fill=fill, outline=outline,
                                 width=max(1, int(width * SS)))

    def rgrad(self, box, r, top, bottom, outline=None):
        """A rounded rectangle filled with a vertical gradient."""
        x0, y0, x1, y1 = self.s(*box)
        layer = Image.new("RGB", (x1 - x0, y1 - y0))
        vgradient(ImageDraw.Draw(layer), (0, 0, x1 - x0, y1 - y0), top, bottom)
        mask = Image.new("L", layer.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle((0, 0, x1 - x0 - 1, y1 - y0 - 1), radius=r * SS, fill=255)
        self.img.paste(layer, (x0, y0), mask)
        if outline:
            self.rrect(box, r, outline=outline)

    def text(self, xy, text, size, fill, bold=False, anchor="la"):
        self.d.text(self.s(*xy), text, font=font(int(round(size * SS)), bold), fill=fill, anchor=anchor)

    def polygon(self, pts, fill):
        self.d.polygon([tuple(self.s(*p)) for p in pts], fill=fill)

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.d.ellipse(self.s(*box), fill=fill, outline=outline, width=max(1, int(width * SS)))

    def rect(self, box, fill):
        self.d.rectangle(self.s(*box), fill=fill)

    def line(self, pts, fill, width=1):
        self.d.line([tuple(self.s(*p)) for p in pts], fill=fill, width=max(1, int(width * SS)))

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def save_bmp(img, *parts):
    path = os.path.join(OUT, "bitmaps", *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, "BMP")


# --- Layouts -----------------------------------------------------------------
# Rectangles are left, top, width, height on the body bitmap.

FULL = {
    "id": "Full",
    "size": (560, 326),
    "controls": [
        ("button", "main_menu", (8, 5, 62, 20)),
        ("button", "minimize", (506, 6, 22, 18)),
        ("button", "exit", (532, 6, 22, 18)),
        ("panel", "status_panel", (12, 38, 300, 88)),
        ("text", "status", (22, 45, 180, 16), "left", 9, False),
        ("text", "position", (22, 64, 180, 28), "left", 18, True),
        ("text", "duration", (208, 45, 96, 16), "right", 9, False),
        ("text", "sound_format", (208, 64, 96, 14), "right", 8, False),
        ("text", "level_db", (208, 80, 96, 14), "right", 8, False),
        ("bitmap", "level_left", (22, 100, 282, 8)),
        ("bitmap", "level_right", (22, 111, 282, 8)),
        ("slider", "volume", (336, 56, 200, 20), (10, 18)),
        ("slider", "level", (336, 98, 200, 20), (10, 18)),
        ("bitmap", "sound_image_1", (12, 136, 536, 58)),
        ("bitmap", "sound_image_2", (12, 196, 536, 58)),
        ("slider", "selection", (12, 260, 536, 14), (8, 14)),
        ("button", "go_to_start", (12, 284, 36, 30)),
        ("button", "play", (52, 284, 36, 30)),
        ("button", "pause", (92, 284, 36, 30)),
        ("button", "stop", (132, 284, 36, 30)),
        ("button", "record", (172, 284, 36, 30)),
        ("button", "go_to_end", (212, 284, 36, 30)),
        ("checkbtn", "always_on_top", (262, 284, 128, 14), "Always on top"),
        ("checkbtn", "repeat_playback_mode", (262, 300, 128, 14), "Repeat playback"),
        ("radiobtn", "append_recording_mode", (398, 284, 92, 14), "Append"),
        ("radiobtn", "insert_recording_mode", (398, 300, 92, 14), "Insert"),
        ("combobox", "list_steps", (496, 289, 52, 21)),
    ],
}

COMPACT = {
    "id": "Compact",
    "size": (420, 60),
    "controls": [
        ("button", "main_menu", (6, 6, 26, 22)),
        ("button", "minimize", (368, 6, 22, 18)),
        ("button", "exit", (394, 6, 22, 18)),
        ("text", "position", (40, 7, 112, 24), "center", 14, True),
        ("button", "play", (160, 6, 30, 24)),
        ("button", "pause", (194, 6, 30, 24)),
        ("button", "stop", (228, 6, 30, 24)),
        ("button", "record", (262, 6, 30, 24)),
        ("slider", "volume", (300, 10, 62, 16), (8, 14)),
        ("bitmap", "level_left", (6, 38, 408, 7)),
        ("bitmap", "level_right", (6, 48, 408, 7)),
    ],
}

BUTTON_STATES = ["normal", "pressed", "hover", "disabled"]
NO_DISABLED = {"main_menu", "minimize", "exit"}
CHECK_STATES = ["normal", "pressed", "hover", "checked", "disabled", "hover_checked", "disabled_checked"]
SLIDER_FILES = ["thumb", "thumb_hover", "thumb_disabled", "background", "selection"]


def rect_box(r):
    x, y, w, h = r
    return (x, y, x + w, y + h)


# --- Body bitmaps ------------------------------------------------------------

def draw_lcd(c, box):
    c.rgrad(box, 5, LCD_TOP, LCD_BOTTOM, outline=PANEL_EDGE)


def draw_display(c, box):
    """A dark sound-image display with a faint time grid."""
    x0, y0, x1, y1 = box
    c.rgrad(box, 4, (16, 19, 23), (11, 13, 16), outline=PANEL_EDGE)
    mid = (y0 + y1) / 2
    for gx in range(x0 + 40, x1 - 2, 40):
        c.line([(gx, y0 + 3), (gx, y1 - 3)], (30, 36, 42))
    c.line([(x0 + 3, mid), (x1 - 3, mid)], (40, 70, 76))


def draw_groove(c, r):
    x, y, w, h = r
    cy = y + h / 2
    c.rrect((x + 2, cy - 2, x + w - 2, cy + 2), 2, fill=(14, 16, 19), outline=(70, 76, 86))


def body_full(mode):
    w, h = mode["size"]
    c = Canvas(w, h)
    c.gradient((0, 0, w, h), BG_TOP, BG_BOTTOM)
    # caption strip
    c.gradient((0, 0, w, 30), (72, 78, 88), (48, 52, 60))
    c.line([(0, 30), (w, 30)], (20, 22, 26))
    c.text((80, 9), "AURALIS", 11, TEXT, bold=True)
    c.text((142, 10), "sound recorder", 9, TEXT_DIM)
    # display panel and its labels' background
    draw_lcd(c, rect_box((12, 38, 300, 88)))
    # level meter wells
    for y in (100, 111):
        c.rect((22, y, 304, y + 8), (8, 16, 18))
    c.text((306, 101), "L", 6, TEXT_DIM)
    c.text((306, 112), "R", 6, TEXT_DIM)
    # mixer panel
    c.rrect(rect_box((324, 38, 224, 88)), 5, fill=PANEL, outline=PANEL_EDGE)
    c.text((336, 43), "VOLUME", 8, TEXT_DIM, bold=True)
    c.text((336, 85), "RECORDING LEVEL", 8, TEXT_DIM, bold=True)
    for r in ((336, 56, 200, 20), (336, 98, 200, 20)):
        draw_groove(c, r)
    # sound image displays
    draw_display(c, rect_box((12, 136, 536, 58)))
    draw_display(c, rect_box((12, 196, 536, 58)))
    # selection track
    draw_groove(c, (12, 260, 536, 14))
    # transport well
    c.rrect((8, 280, 252, 318), 6, fill=(28, 31, 36), outline=(60, 65, 74))
    c.rrect((256, 280, 552, 318), 6, fill=(28, 31, 36), outline=(60, 65, 74))
    # the step list: the host draws the combo box, the body gives it a well
    c.text((496, 278 + 2), "STEP", 6, TEXT_DIM, bold=True)
    c.rrect((495, 288, 549, 311), 3, fill=(14, 16, 19), outline=(70, 76, 86))
    return c.result()


def body_compact(mode):
    w, h = mode["size"]
    c = Canvas(w, h)
    c.gradient((0, 0, w, h), (66, 71, 80), BG_BOTTOM)
    draw_lcd(c, rect_box((38, 5, 116, 28)))
    c.rrect((156, 3, 296, 33), 6, fill=(28, 31, 36), outline=(60, 65, 74))
    draw_groove(c, (300, 10, 62, 16))
    for y in (38, 48):
        c.rect((6, y, 414, y + 7), (8, 16, 18))
    return c.result()


# --- Control images ----------------------------------------------------------

def icon(c, name, cx, cy, size, colour):
    s = size
    if name == "play":
        c.polygon([(cx - s * 0.4, cy - s * 0.5), (cx - s * 0.4, cy + s * 0.5), (cx + s * 0.5, cy)], colour)
    elif name == "pause":
        c.rect((cx - s * 0.4, cy - s * 0.45, cx - s * 0.1, cy + s * 0.45), colour)
        c.rect((cx + s * 0.1, cy - s * 0.45, cx + s * 0.4, cy + s * 0.45), colour)
    elif name == "stop":
        c.rect((cx - s * 0.4, cy - s * 0.4, cx + s * 0.4, cy + s * 0.4), colour)
    elif name == "record":
        c.ellipse((cx - s * 0.45, cy - s * 0.45, cx + s * 0.45, cy + s * 0.45), fill=colour)
    elif name == "go_to_start":
        c.rect((cx - s * 0.55, cy - s * 0.45, cx - s * 0.4, cy + s * 0.45), colour)
        c.polygon([(cx - s * 0.4, cy), (cx + 0.05 * s, cy - s * 0.45), (cx + 0.05 * s, cy + s * 0.45)], colour)
        c.polygon([(cx + 0.05 * s, cy), (cx + s * 0.5, cy - s * 0.45), (cx + s * 0.5, cy + s * 0.45)], colour)
    elif name == "go_to_end":
        c.polygon([(cx - s * 0.5, cy - s * 0.45), (cx - s * 0.5, cy + s * 0.45), (cx - 0.05 * s, cy)], colour)
        c.polygon([(cx - 0.05 * s, cy - s * 0.45), (cx - 0.05 * s, cy + s * 0.45), (cx + s * 0.4, cy)], colour)
        c.rect((cx + s * 0.4, cy - s * 0.45, cx + s * 0.55, cy + s * 0.45), colour)
    elif name == "minimize":
        c.rect((cx - s * 0.4, cy + s * 0.2, cx + s * 0.4, cy + s * 0.38), colour)
    elif name == "exit":
        c.line([(cx - s * 0.35, cy - s * 0.35), (cx + s * 0.35, cy + s * 0.35)], colour, 1.6)
        c.line([(cx - s * 0.35, cy + s * 0.35), (cx + s * 0.35, cy - s * 0.35)], colour, 1.6)
    elif name == "main_menu":
        for dy in (-0.35, 0, 0.35):
            c.rect((cx - s * 0.45, cy + dy * s - 0.8, cx + s * 0.45, cy + dy * s + 0.8), colour)


def keyed(img, mask):
    """Pixels outside the shape become the transparent colour, so the host shows
    the body there; the four corners always do."""
    out = img.copy()
    px = out.load()
    m = mask.load()
    w, h = out.size
    for y in range(h):
        for x in range(w):
            if m[x, y] < 128:
                px[x, y] = MAGENTA
    for x, y in ((0, 0), (w - 1, 0), (w - 1, h - 1), (0, h - 1)):
        px[x, y] = MAGENTA
    return out


def shape_mask(w, h, r):
    mask = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), radius=r * SS, fill=255)
    return mask.resize((w, h), Image.LANCZOS)


def button_image(body, ctl_id, r, state):
    x, y, w, h = r
    c = Canvas(w, h)
    c.img.paste(body.crop((x, y, x + w, y + h)).resize((w * SS, h * SS)), (0, 0))
    radius = 4 if h >= 22 else 3
    faces = {
        "normal": ((82, 88, 99), (52, 57, 65), (24, 26, 30)),
        "hover": ((98, 106, 119), (62, 68, 78), ACCENT),
        "pressed": ((40, 44, 50), (66, 72, 82), (24, 26, 30)),
        "disabled": ((56, 60, 66), (48, 51, 56), (40, 43, 48)),
    }
    top, bottom, edge = faces[state]
    c.rgrad((0, 0, w, h), radius, top, bottom, outline=edge)
    if state != "pressed":
        c.line([(radius, 1), (w - radius, 1)], lerp(top, (255, 255, 255), 0.25))
    colour = {"disabled": (96, 100, 108), "hover": (235, 250, 252)}.get(state, (222, 228, 236))
    if ctl_id == "record" and state != "disabled":
        colour = RED if state != "hover" else (255, 110, 112)
    off = 1 if state == "pressed" else 0
    cx, cy = w / 2 + off, h / 2 + off
    if ctl_id == "main_menu" and w > 40:
        icon(c, "main_menu", 11 + off, cy, 10, colour)
        c.text((21 + off, cy), "MENU", 9, colour, bold=True, anchor="lm")
    else:
        icon(c, ctl_id, cx, cy, min(w, h) * 0.5, colour)
    return keyed(c.result(), shape_mask(w, h, radius))


def toggle_image(body, kind, r, caption, state):
    x, y, w, h = r
    c = Canvas(w, h)
    c.img.paste(body.crop((x, y, x + w, y + h)).resize((w * SS, h * SS)), (0, 0))
    checked = "checked" in state
    disabled = "disabled" in state
    hover = "hover" in state
    pressed = state == "pressed"
    box = (1, 1, h - 1, h - 1)
    ring = ACCENT if hover else (96, 102, 112)
    if disabled:
        ring = (64, 68, 74)
    fill = (14, 16, 19) if not pressed else (40, 44, 50)
    if kind == "radiobtn":
        c.ellipse(box, fill=fill, outline=ring, width=1.2)
    else:
        c.rrect(box, 3, fill=fill, outline=ring, width=1.2)
    if checked:
        led = (70, 110, 114) if disabled else ACCENT
        inset = h * 0.3
        inner = (box[0] + inset, box[1] + inset, box[2] - inset, box[3] - inset)
        if kind == "radiobtn":
            c.ellipse(inner, fill=led)
        else:
            c.rrect(inner, 1.5, fill=led)
    colour = TEXT_DIM if disabled else ((240, 250, 252) if hover else TEXT)
    c.text((h + 4, h / 2), caption, 8.5, colour, anchor="lm")
    return keyed(c.result(), Image.new("L", (w, h), 255))


def slider_images(body, r, thumb):
    x, y, w, h = r
    tw, th = thumb
    crop = body.crop((x, y, x + w, y + h))
    background = crop.copy()
    c = Canvas(w, h)
    c.img.paste(crop.resize((w * SS, h * SS)), (0, 0))
    cy = h / 2
    c.rrect((2, cy - 2, w * 0.62, cy + 2), 2, fill=ACCENT)
    selection = c.result()
    thumbs = {}
    for name, top, bottom, edge in (
        ("thumb", (206, 212, 220), (140, 146, 156), (30, 33, 38)),
        ("thumb_hover", (236, 250, 252), (120, 200, 206), (30, 33, 38)),
        ("thumb_disabled", (110, 114, 120), (84, 88, 94), (40, 43, 48)),
    ):
        t = Canvas(tw, th, MAGENTA)
        t.rgrad((0, 0, tw, th), 2, top, bottom, outline=edge)
        t.line([(tw / 2, 3), (tw / 2, th - 3)], edge)
        thumbs[name] = keyed(t.result(), shape_mask(tw, th, 2))
    return dict(thumbs, background=background, selection=selection)


def sound_disabled(body, r):
    x, y, w, h = r
    img = body.crop((x, y, x + w, y + h))
    c = Canvas(w, h)
    c.img.paste(img.resize((w * SS, h * SS)), (0, 0))
    c.text((w / 2, h / 2), "no sound loaded", 9, (70, 78, 86), anchor="mm")
    return c.result()


# --- Project file ------------------------------------------------------------

def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def project_elements(mode):
    # Light labels: the sample's bodies are dark, and black ids would vanish on them.
    lines = ['<skinmode id="%s" label_color="255,236,140" sel_label_color="255,80,80">' % mode["id"]]
    for ctl in mode["controls"]:
        kind, cid, r = ctl[0], ctl[1], ctl[2]
        rect = "%d,%d,%d,%d" % r
        if kind in ("button", "checkbtn", "radiobtn"):
            lines.append('<%s id="%s" rect="%s" locked="false"/>' % (kind, cid, rect))
        elif kind == "bitmap":
            lines.append('<bitmap id="%s" rect="%s" locked="false"/>' % (cid, rect))
        elif kind == "panel":
            lines.append('<panel id="%s" rect="%s" icons_bkcolor="20,44,48" locked="false"/>' % (cid, rect))
        elif kind == "slider":
            tw, th = ctl[3]
            lines.append('<slider id="%s" rect="%s" thumb_width="%d" thumb_height="%d" locked="false"/>'
                         % (cid, rect, tw, th))
        elif kind == "combobox":
            lines.append('<combobox id="%s" pos="%d,%d" width="%d" locked="false"/>' % (cid, r[0], r[1], r[2]))
        elif kind == "text":
            align, size, bold = ctl[3], ctl[4], ctl[5]
            lines.append('<text id="%s" rect="%s" align="%s" locked="false">' % (cid, rect, align))
            lines.append('<font face="DejaVu Sans" size="%d" weight="%s" color="110,226,232"/>'
                         % (size, "bold" if bold else "normal"))
            lines.append("</text>")
    lines.append("</skinmode>")
    return lines


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    modes = []
    for mode, painter in ((FULL, body_full), (COMPACT, body_compact)):
        body = painter(mode)
        assert body.size == mode["size"]
        save_bmp(body, mode["id"], "body.bmp")
        for ctl in mode["controls"]:
            kind, cid, r = ctl[0], ctl[1], ctl[2]
            if kind == "button":
                states = [s for s in BUTTON_STATES if not (s == "disabled" and cid in NO_DISABLED)]
                for s in states:
                    save_bmp(button_image(body, cid, r, s), mode["id"], cid, s + ".bmp")
            elif kind in ("checkbtn", "radiobtn"):
                for s in CHECK_STATES:
                    save_bmp(toggle_image(body, kind, r, ctl[3], s), mode["id"], cid, s + ".bmp")
            elif kind == "slider":
                for name, img in slider_images(body, r, ctl[3]).items():
                    save_bmp(img, mode["id"], cid, name + ".bmp")
            elif kind == "bitmap" and cid.startswith("sound_image_"):
                save_bmp(sound_disabled(body, r), mode["id"], cid, "disabled.bmp")
        modes.append(mode)

    # Modes in byte order of their ids, as the designer writes them.
    lines = ['<skin id="Sample">',
             "<description>A sample skin for Auralis: a full and a compact layout.<!--New line-->"
             "Open it in the designer, change it, and compile it.</description>",
             "<copyright>Public domain sample skin</copyright>"]
    for mode in sorted(modes, key=lambda m: m["id"].encode()):
        lines += project_elements(mode)
    lines += ["<container>", "<version>1.0.0.0</version>", "</container>", "</skin>"]
    with open(os.path.join(OUT, "Sample.ausp"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
