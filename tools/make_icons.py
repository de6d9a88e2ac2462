#!/usr/bin/env python3
"""Writes the program's icons from the member table tools/icon_members.tsv.

For every row of the table it writes one picture per state (SVG, or PNG for the raster members), all drawn here
from shapes; words are drawn as outlines of the glyphs of a font on this machine, never as SVG text, so that the
pictures look the same wherever they are shown. States are mechanical recolours of one drawing. Besides the
pictures it writes the resource list that embeds them and the C++ table of the icon map's entries:

    make_icons.py --table tools/icon_members.tsv --font DejaVuSans-Bold.ttf --out <folder>

writes <folder>/icons/... (the pictures), <folder>/icons.qrc and <folder>/BitmapListIcons.cpp. The font is read
through FontForge's Python module, which belongs to Debian's /usr/bin/python3; without --font the drawings that
carry words are drawn without them.

A new family is a new row (and, for a new kind of picture, a new drawing in DRAWINGS and, when its colours are new,
a scheme in SCHEMES); the cursor map's rows ("cursor" in the first column) become 32 x 32 cursor files in
<folder>/cursors/palettes, their resource list <folder>/palette.qrc and the second table of the same C++ file.
"""

import argparse
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------------------------
# The table

LAYOUTS = {
    "wcg": ["_white", "_color", "_grey"],
    "cwg": ["_color", "_white", "_grey"],
    "subwin": ["_up", "_down", "_grey", "_over"],
    "voice": ["_down", "_up_over", "_grey", "_up_over"],
    "voicedark": ["_down", "_up_over", "_grey"],
    "status": ["_up", "_over", "_down", "_grey"],
    "statusdark": ["_grey", "_up_over"],
    "taskclose": ["_up", "_down", "_over", "_grey"],
    "transport": ["_down", "_up", "_grey", "_over"],
    "smalllight": ["_up", "_down", "_over", "_grey"],
    "smalldark": ["_up", "_down", "_grey", "_over"],
    "knob": ["_up", "_over", "_down", "_grey"],
}

# The scheme a layout's pictures take unless the row names one.
DEFAULT_SCHEMES = {
    "wcg": "command",
    "cwg": "command",
    "subwin": "button",
    "voice": "voice",
    "voicedark": "voicedark",
    "status": "status",
    "statusdark": "statusdark",
    "taskclose": "button",
    "smalllight": "button",
    "smalldark": "buttondark",
    "knob": "knob",
}


class Row:
    def __init__(self, line_no, fields):
        if len(fields) != 9:
            raise SystemExit(f"icon table line {line_no}: 9 columns expected, {len(fields)} found")
        (self.map, folder, self.member, ids, states, post, self.ext, size, flags) = fields
        self.line_no = line_no
        self.folder = "" if folder == "." else folder
        self.post = "" if post == "-" else post
        self.states = LAYOUTS[states] if states in LAYOUTS else states.split(",")
        self.states = ["" if s == "." else s for s in self.states]
        self.layout = states
        w, h = size.split("x")
        self.width, self.height = int(w), int(h)
        self.flags = {}
        for flag in ([] if flags == "-" else flags.split(",")):
            key, _, value = flag.partition("=")
            self.flags.setdefault(key, []).append(value)
        if ids == "-":
            self.ids = [None] * len(self.states)
        elif "," in ids:
            self.ids = [int(i) for i in ids.split(",")]
            if len(self.ids) != len(self.states):
                raise SystemExit(f"icon table line {line_no}: {len(self.ids)} ids for {len(self.states)} states")
        else:
            base = int(ids)
            self.ids = [base + i for i in range(len(self.states))]
        self.drawing = self.flags.get("draw", [self.member])[0]
        default = DEFAULT_SCHEMES.get(states, "single" if self.states == [""] * len(self.states) else "command")
        self.scheme = self.flags.get("scheme", [default])[0]

    def relative_path(self, state):
        folder = self.folder + "/" if self.folder else ""
        return f"{folder}{self.member}{state}{self.post}.{self.ext}"

    def resource_path(self, state):
        prefix = ":icons/" if "slashless" in self.flags else ":/icons/"
        return prefix + self.relative_path(state)

    def has_file(self, state):
        if "nofile" not in self.flags:
            return True
        marks = self.flags["nofile"]
        return not ("" in marks or state in marks)


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for line_no, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            rows.append(Row(line_no, line.split("\t")))
    return rows


# ---------------------------------------------------------------------------------------------------------------
# Colours per state. Roles: "ink" the lines, "accent" the coloured parts, "paper" the light fill inside shapes
# (none where the picture lies on a coloured button). A role missing from a state is not drawn.

INK = "#3a393a"
BLUE = "#0b74c3"
GREY = "#a6a6a6"
WHITE = "#ffffff"


def colours(ink, accent=None, paper=None, opacity=1.0, **extra):
    scheme = {"ink": ink, "accent": accent or ink, "opacity": opacity}
    if paper:
        scheme["paper"] = paper
    scheme.update(extra)
    return scheme


VOICE_COLOURS = ["#0b74c3", "#2e9e2e", "#e07800", "#a03cc8"]

SCHEMES = {
    "command": {
        "_color": colours(INK, BLUE, WHITE),
        "_white": colours(WHITE, WHITE),
        "_grey": colours(GREY, GREY),
    },
    "single": {"": colours(INK, BLUE, WHITE)},
    "dark": {"": colours("#5a5a5a", "#5a5a5a")},
    "button": {
        "_up": colours("#5a5a5a", "#5a5a5a"),
        "_over": colours(BLUE, BLUE),
        "_down": colours("#074f86", "#074f86"),
        "_grey": colours(GREY, GREY),
    },
    "buttondark": {
        "_up": colours("#dddddd", "#dddddd"),
        "_over": colours(WHITE, WHITE),
        "_down": colours("#60bafe", "#60bafe"),
        "_grey": colours("#777777", "#777777", opacity=0.5),
    },
    "voice": {
        "_up_over": colours(INK, None, WHITE, voices=VOICE_COLOURS),
        "_down": colours(WHITE, WHITE),
        "_grey": colours(GREY, GREY),
    },
    "voicedark": {
        "_up_over": colours("#dddddd", None, None, voices=VOICE_COLOURS),
        "_down": colours(WHITE, WHITE),
        "_grey": colours("#777777", "#777777", opacity=0.5),
    },
    "status": {
        "_up": colours("#5a5a5a", "#5a5a5a", WHITE),
        "_over": colours(BLUE, BLUE, WHITE),
        "_down": colours(WHITE, WHITE, BLUE),
        "_grey": colours("#b4b4b4", "#b4b4b4", "#f4f4f4"),
    },
    "statusdark": {
        "_up_over": colours("#dddddd", "#dddddd", "#3a3a3a"),
        "_grey": colours("#777777", "#777777", "#2b2b2b", opacity=0.5),
    },
    "knob": {
        "_up": colours("#5a5a5a", "#5a5a5a", "#f4f4f4"),
        "_over": colours(BLUE, BLUE, "#f4f4f4"),
        "_down": colours(BLUE, BLUE, "#cfe5f7"),
        "_grey": colours(GREY, GREY, "#eeeeee"),
    },
    "knobdark": {
        "_up": colours("#dddddd", "#dddddd", "#494949"),
        "_over": colours("#60bafe", "#60bafe", "#494949"),
        "_down": colours("#60bafe", "#60bafe", "#2b2b2b"),
        "_grey": colours("#777777", "#777777", "#3a3a3a", opacity=0.5),
    },
    "optiondark": {
        "_off": colours("#dddddd", "#dddddd", "#2b2b2b"),
        "_on": colours("#dddddd", "#0b74c3", "#0b74c3", check=WHITE),
        "_over": colours("#60bafe", "#60bafe", "#2b2b2b"),
        "_grey": colours("#777777", "#777777", "#2b2b2b", opacity=0.5),
    },
}
SCHEMES["option"] = {
    "_off": colours("#5a5a5a", "#5a5a5a", WHITE),
    "_on": colours(BLUE, BLUE, BLUE, check=WHITE),
    "_over": colours(BLUE, BLUE, WHITE),
    "_grey": colours(GREY, GREY, "#f4f4f4"),
}


def transport_scheme(up, over, down, grey, grey_opacity=1.0):
    return {
        "_up": colours(up),
        "_over": colours(over),
        "_down": colours(down),
        "_grey": colours(grey, opacity=grey_opacity),
    }


# The transport symbols take one colour per file.
for _symbol, _over, _down_mini, _down_midi in (
    ("play", "#8bad00", "#8bad00", "#aad400"),
    ("rewind", "#0b74c3", "#45afff", "#45afff"),
    ("stop", "#aa0000", "#ff2a2a", "#ff2a2a"),
):
    SCHEMES["transport-mini-" + _symbol] = transport_scheme(INK, _over, _down_mini, GREY)
    SCHEMES["transport-midi-" + _symbol] = transport_scheme(INK, _over, _down_midi, GREY)
for _symbol, _over_midi, _down in (
    ("play", "#28c840", "#aad400"),
    ("rewind", "#0b74c3", "#60bafe"),
    ("stop", "#ff352d", "#ed6c61"),
):
    SCHEMES["transport-minidark-" + _symbol] = transport_scheme("#dddddd", "#dddddd", _down, "#777777", 0.5)
    SCHEMES["transport-mididark-" + _symbol] = transport_scheme("#dddddd", _over_midi, _down, "#777777", 0.5)


# ---------------------------------------------------------------------------------------------------------------
# Words as outlines


class GlyphOutlines:
    """Outlines of a font's glyphs as SVG path data in font units (y up), read with FontForge."""

    def __init__(self, path):
        self.font = None
        self.cache = {}
        if path:
            import fontforge  # Debian's python3-fontforge

            self.font = fontforge.open(path)
            self.em = self.font.em

    def glyph(self, char):
        if char in self.cache:
            return self.cache[char]
        glyph = self.font[ord(char)]
        contours = []
        for contour in glyph.foreground:
            contours.append(([(p.x, p.y, p.on_curve) for p in contour], contour.is_quadratic))
        self.cache[char] = (contours, glyph.width)
        return self.cache[char]

    def text_path(self, text, cx, cy, height, max_width=None):
        """Path data of the text centred on (cx, cy), its ink scaled so that capitals are `height` high (and, with
        max_width, narrowed to that width)."""
        if not self.font:
            return None
        scale = height / (0.73 * self.em)
        pieces = []
        x_advance = 0.0
        xs, ys = [], []
        for char in text:
            contours, width = self.glyph(char)
            for points, quadratic in contours:
                moved = [(x_advance + x, y, on) for (x, y, on) in points]
                pieces.append((moved, quadratic))
                xs += [p[0] for p in moved]
                ys += [p[1] for p in moved]
            x_advance += width
        if not xs:
            return None
        mid_x = (min(xs) + max(xs)) / 2
        mid_y = (min(ys) + max(ys)) / 2
        if max_width and (max(xs) - min(xs)) * scale > max_width:
            scale = max_width / (max(xs) - min(xs))

        def point(p):
            return f"{cx + (p[0] - mid_x) * scale:.2f} {cy - (p[1] - mid_y) * scale:.2f}"

        data = []
        for points, quadratic in pieces:
            data.append(contour_path(points, quadratic, point))
        return " ".join(data)


def contour_path(points, quadratic, point):
    """One closed contour: quadratic (TrueType, implied on-curve points between two off-curve ones) or cubic."""
    if not points:
        return ""
    if quadratic:
        # Start at an on-curve point, or at the midpoint of the first two off-curve points.
        start = next((i for i, p in enumerate(points) if p[2]), None)
        if start is None:
            a, b = points[0], points[1]
            points = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True)] + points
            start = 0
        ordered = points[start:] + points[:start]
        out = [f"M{point(ordered[0])}"]
        pending = None
        for p in ordered[1:] + [ordered[0]]:
            if p[2]:
                out.append(f"Q{point(pending)} {point(p)}" if pending else f"L{point(p)}")
                pending = None
            elif pending:
                mid = ((pending[0] + p[0]) / 2, (pending[1] + p[1]) / 2, True)
                out.append(f"Q{point(pending)} {point(mid)}")
                pending = p
            else:
                pending = p
        return " ".join(out) + " Z"
    start = next(i for i, p in enumerate(points) if p[2])
    ordered = points[start:] + points[:start] + [points[start]]
    out = [f"M{point(ordered[0])}"]
    i = 1
    while i < len(ordered):
        if ordered[i][2]:
            out.append(f"L{point(ordered[i])}")
            i += 1
        else:
            out.append(f"C{point(ordered[i])} {point(ordered[i + 1])} {point(ordered[i + 2])}")
            i += 3
    return " ".join(out) + " Z"


# ---------------------------------------------------------------------------------------------------------------
# Drawing: a picture is a list of shapes, each with a colour role; a state's scheme gives the colours.


class Canvas:
    def __init__(self, width, height, glyphs):
        self.width, self.height = width, height
        self.glyphs = glyphs
        self.items = []  # (role, kind, data): kind "stroke" (path, width), "fill" (path), "rect" (x, y, w, h)
        self.transform = None

    # A 24 x 24 design square, centred and scaled into the picture with a margin.
    def unit(self, margin=2.0):
        side = min(self.width, self.height) - 2 * margin
        scale = side / 24.0
        tx = (self.width - side) / 2
        ty = (self.height - side) / 2
        self.transform = f"translate({tx:.3f} {ty:.3f}) scale({scale:.4f})"
        return self

    def stroke(self, d, role="ink", width=1.6):
        self.items.append((role, "stroke", (d, width)))

    def fill(self, d, role="ink"):
        self.items.append((role, "fill", d))

    def both(self, d, fill_role="paper", stroke_role="ink", width=1.6):
        self.fill(d, fill_role)
        self.stroke(d, stroke_role, width)

    def rect(self, x, y, w, h, role="ink"):
        self.items.append((role, "rect", (x, y, w, h)))

    def text(self, text, cx, cy, height, role="ink", max_width=None):
        d = self.glyphs.text_path(text, cx, cy, height, max_width)
        if d:
            self.fill(d, role)

    def svg(self, scheme):
        body = []
        for role, kind, data in self.items:
            colour = scheme.get(role)
            if isinstance(colour, list):
                continue
            if role.startswith("voice"):
                colour = scheme.get("voices", [None] * 4)[int(role[5:])] if "voices" in scheme else scheme["accent"]
            if not colour:
                continue
            if kind == "stroke":
                d, width = data
                body.append(f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
                            'stroke-linecap="round" stroke-linejoin="round"/>')
            elif kind == "fill":
                body.append(f'<path d="{data}" fill="{colour}"/>')
            else:
                x, y, w, h = data
                body.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{colour}"/>')
        group = []
        if self.transform:
            group.append(f'transform="{self.transform}"')
        if scheme.get("opacity", 1.0) != 1.0:
            group.append(f'opacity="{scheme["opacity"]}"')
        content = "".join(body)
        if group:
            content = f'<g {" ".join(group)}>{content}</g>'
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">{content}</svg>\n')

    def png(self, scheme):
        """The rectangles of the picture, rasterised (the raster members are drawn from rectangles only)."""
        pixels = [[(0, 0, 0, 0)] * self.width for _ in range(self.height)]
        for role, kind, data in self.items:
            if kind != "rect" or not scheme.get(role):
                continue
            colour = scheme[role]
            rgba = (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16),
                    int(round(255 * scheme.get("opacity", 1.0))))
            x, y, w, h = data
            for row in range(max(0, y), min(self.height, y + h)):
                for col in range(max(0, x), min(self.width, x + w)):
                    pixels[row][col] = rgba
        raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

        def chunk(kind, payload):
            return (struct.pack(">I", len(payload)) + kind + payload
                    + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


# Shapes in the 24 x 24 design square.

def page(x=5, y=2, w=14, h=20, fold=4):
    return f"M{x} {y}H{x + w - fold}L{x + w} {y + fold}V{y + h}H{x}Z"


def arrow_right(x, y, length, head=3):
    return f"M{x} {y}H{x + length}M{x + length - head} {y - head}L{x + length} {y}L{x + length - head} {y + head}"


def arrow_left(x, y, length, head=3):
    return f"M{x + length} {y}H{x}M{x + head} {y - head}L{x} {y}L{x + head} {y + head}"


def circle(cx, cy, r):
    return f"M{cx - r} {cy}A{r} {r} 0 1 0 {cx + r} {cy}A{r} {r} 0 1 0 {cx - r} {cy}Z"


def note(cx, cy, stem=9, r=2.4):
    """A filled note head with an upward stem, as a fill path."""
    head = (f"M{cx - r:.2f} {cy:.2f}A{r:.2f} {r * 0.75:.2f} -20 1 0 {cx + r:.2f} {cy:.2f}"
            f"A{r:.2f} {r * 0.75:.2f} -20 1 0 {cx - r:.2f} {cy:.2f}Z")
    stem_path = f"M{cx + r - 0.7:.2f} {cy - 0.5:.2f}h0.9v{-stem}h-0.9Z"
    return head + stem_path


def staff(c, x=2, y=7, w=20, gap=2.5, role="ink"):
    c.stroke(" ".join(f"M{x} {y + i * gap}h{w}" for i in range(5)), role, 0.8)


def curved_arrow(c, left):
    # A half circle ending in a head: turning left (counter-clockwise) or right.
    if left:
        c.stroke("M6 12A6 6 0 1 1 12 18", "accent", 2)
        c.stroke("M3 9L6 12L9 9", "accent", 2)
    else:
        c.stroke("M18 12A6 6 0 1 0 12 18", "accent", 2)
        c.stroke("M15 9L18 12L21 9", "accent", 2)


def d_new(c):
    c.unit().both(page())
    c.stroke("M16 14v6M13 17h6", "accent", 2)


def d_open(c):
    c.unit().both("M2 6h7l2 2h10v12H2Z")
    c.both("M2 20L5 11h18l-3 9Z", "paper", "accent")


def d_save(c):
    c.unit().both("M3 3h15l3 3v15H3Z")
    c.rect(7, 3, 9, 6, "accent")
    c.stroke("M7 14h10v7H7Z", "ink", 1.2)


def d_recognize(c):
    c.unit().both(page(3, 2, 13, 18))
    staff(c, 5, 6, 9, 2)
    c.stroke(circle(16, 16, 4), "accent", 1.8)
    c.stroke("M19 19l3 3", "accent", 2.2)


def d_scan(c):
    c.unit().both("M2 12h20v8H2Z")
    c.stroke("M4 12L9 4h10", "ink")
    c.stroke("M5 16h11", "accent", 2)


def d_print(c):
    c.unit().both("M6 2h12v6H6Z")
    c.both("M2 8h20v10H2Z")
    c.both("M6 14h12v8H6Z")
    c.rect(17, 10, 2, 2, "accent")


def d_print_preview(c):
    c.unit().both(page(3, 2, 14, 19))
    c.stroke(circle(15, 14, 4), "accent", 1.8)
    c.stroke("M18 17l4 4", "accent", 2.2)


def d_mp3(c):
    c.unit().both(page(4, 1, 16, 22))
    c.text("MP3", 12, 15, 5.5, "accent")


def d_xml(c):
    c.unit().both(page(4, 1, 16, 22))
    c.text("XML", 12, 15, 5.5, "accent")


def d_next_page(c):
    c.unit().both(page(2, 2, 13, 19))
    c.stroke(arrow_right(12, 14, 9), "accent", 2)


def d_back_page(c):
    c.unit().both(page(9, 2, 13, 19))
    c.stroke(arrow_left(3, 14, 9), "accent", 2)


def d_chord(c):
    c.unit().text("C7", 12, 12, 10, "accent")


def d_lyric(c):
    c.unit()
    c.fill(note(8, 10, 7), "ink")
    c.text("la", 14, 18, 8, "accent")


def d_text(c):
    c.unit().text("T", 12, 12, 16, "accent")


def d_delete(c):
    c.unit()
    c.fill(note(9, 15, 10, 3), "ink")
    c.stroke("M14 4l7 7M21 4l-7 7", "accent", 2.2)


def d_reposition(c):
    c.unit()
    c.stroke("M12 2v20M2 12h20", "ink", 1.8)
    c.stroke("M9 5l3-3 3 3M9 19l3 3 3-3M5 9l-3 3 3 3M19 9l3 3-3 3", "accent", 1.8)


def d_insert(c):
    c.unit()
    c.fill(note(9, 15, 10, 3), "ink")
    c.stroke("M18 3v8M14 7h8", "accent", 2.2)


def d_properties(c):
    c.unit().both("M3 3h18v18H3Z")
    c.stroke("M7 8h10M7 12h10M7 16h6", "accent", 1.8)


def d_selector(c):
    c.unit().both("M6 2v17l4-4 3 7 3-1-3-7h6Z", "paper", "ink", 1.4)


def d_transpose(c):
    c.unit()
    c.fill(note(7, 17, 8), "ink")
    c.fill(note(16, 10, 8), "accent")
    c.stroke("M10 12l4-3", "accent", 1.4)


def d_undo(c):
    c.unit(1)
    c.stroke("M8 8h8a5 5 0 0 1 0 10h-6", "accent", 2.2)
    c.stroke("M11 4L7 8l4 4", "accent", 2.2)


def d_redo(c):
    c.unit(1)
    c.stroke("M16 8H8a5 5 0 0 0 0 10h6", "accent", 2.2)
    c.stroke("M13 4l4 4-4 4", "accent", 2.2)


def d_drum(c):
    c.unit().both("M3 9v8c0 2 4 4 9 4s9-2 9-4V9")
    c.both(circle(12, 9, 9).replace("A9 9", "A9 3"), "paper", "ink")
    c.stroke("M6 2l5 6M18 2l-5 6", "accent", 1.8)


def d_console(c):
    c.unit()
    c.stroke("M6 3v18M12 3v18M18 3v18", "ink", 1.2)
    c.rect(4, 13, 4, 3, "accent")
    c.rect(10, 6, 4, 3, "accent")
    c.rect(16, 10, 4, 3, "accent")


def d_karaoke(c):
    c.unit()
    c.both("M9 3h6v10a3 3 0 0 1-6 0Z", "paper", "ink")
    c.stroke("M12 16v6M8 22h8", "ink", 1.6)
    c.fill(circle(19, 4, 2), "accent")


def d_event_list(c):
    c.unit().both("M3 3h18v18H3Z")
    c.stroke("M6 8h3M11 8h7M6 12h3M11 12h7M6 16h3M11 16h7", "accent", 1.6)


def d_view_midi(c):
    c.unit().both("M2 4h20v16H2Z")
    c.rect(4, 7, 6, 2, "accent")
    c.rect(8, 11, 8, 2, "accent")
    c.rect(14, 15, 6, 2, "accent")


def d_piano_roll(c):
    c.unit().both("M2 3h20v18H2Z")
    c.stroke("M7 3v18", "ink", 1.2)
    for y in (5, 9, 13, 17):
        c.rect(2, y, 3, 2, "ink")
    c.rect(9, 6, 6, 2, "accent")
    c.rect(13, 12, 7, 2, "accent")


def d_audio_units(c):
    c.unit().both("M3 5h18v14H3Z")
    c.stroke(circle(9, 12, 3), "accent", 1.6)
    c.stroke(circle(16, 12, 3), "accent", 1.6)
    c.stroke("M9 12V9M16 12l2-2", "accent", 1.4)


def d_instrument(c):
    c.unit()
    c.both("M5 3h14v18H5Z")
    c.stroke("M8 3v11M12 3v11M16 3v11", "ink", 1.6)
    c.stroke(arrow_right(3, 22, 18, 2), "accent", 1.4)


def d_hidden(c):
    c.unit()
    c.stroke("M2 12c4-6 16-6 20 0c-4 6-16 6-20 0Z", "ink", 1.6)
    c.fill(circle(12, 12, 3), "accent")
    c.stroke("M4 20L20 4", "accent", 1.8)


def d_auto_beam(c):
    c.unit()
    c.fill(note(6, 18, 11), "ink")
    c.fill(note(16, 16, 11), "ink")
    c.fill("M7.9 7.3L17.9 5.3v2.6L7.9 9.9Z", "accent")


def d_auto_space(c):
    c.unit()
    c.fill(note(6, 16, 9), "ink")
    c.fill(note(18, 16, 9), "ink")
    c.stroke("M9 21h6M9 19v4M15 19v4", "accent", 1.4)


def d_voice_black(c):
    c.unit()
    for i, x in enumerate((5, 10, 15, 20)):
        c.fill(note(x - 1, 17 - 2 * (i % 2), 9, 2.2), "ink")


def d_narrow(c):
    c.stroke(f"M4 {c.height / 2 - 3}l3 4 3-4", "accent", 1.6)


def d_narrow_left(c):
    y = c.height / 2
    c.stroke(f"M9 {y - 5}L4 {y}L9 {y + 5}", "accent", 2)


def d_narrow_right(c):
    y = c.height / 2
    c.stroke(f"M5 {y - 5}L10 {y}L5 {y + 5}", "accent", 2)


def d_page_setup(c):
    c.unit().both(page(3, 2, 14, 19))
    c.stroke("M6 6h8v11H6Z", "accent", 1.2)
    c.stroke(circle(18, 18, 3.2), "accent", 1.6)


def d_unify(c):
    c.unit()
    staff(c, 2, 6, 20, 3)
    c.text("4", 8, 9, 5, "accent")
    c.text("4", 8, 15, 5, "accent")
    c.fill("M15 8.5h1v8h-1ZM18 7.5h1v8h-1Z", "ink")


def d_score_structure(c):
    c.unit()
    c.both("M9 2h6v5H9Z")
    c.both("M2 16h6v5H2Z")
    c.both("M16 16h6v5h-6Z")
    c.stroke("M12 7v4M5 16v-5h14v5", "accent", 1.6)


def d_system_manager(c):
    c.unit()
    staff(c, 2, 3, 20, 1.8)
    staff(c, 2, 14, 20, 1.8)
    c.stroke("M2 3v18.2", "accent", 2)


def d_voice(number):
    def draw(c):
        c.unit()
        c.fill(note(9, 16, 10, 3), f"voice{number - 1}")
        c.text(str(number), 18, 7, 7, "ink")

    return draw


def d_show_voices(c):
    c.unit()
    for i, x in enumerate((5, 10, 15, 20)):
        c.fill(note(x - 1, 17 - 2 * (i % 2), 9, 2.2), f"voice{i}")


def d_zoom(c):
    c.unit()
    c.stroke(circle(10, 10, 7), "ink", 1.8)
    c.stroke("M15 15l6 6", "ink", 2.6)
    c.stroke("M7 10h6M10 7v6", "accent", 1.8)


def d_adjust_gray(c):
    c.unit().both("M3 3h18v18H3Z")
    c.fill("M3 3h18L3 21Z", "accent")


def d_delete_page(c):
    c.unit().both(page(3, 2, 14, 19))
    c.stroke("M13 13l7 7M20 13l-7 7", "accent", 2.2)


def d_deskew(c):
    c.unit()
    c.both("M6 4l12 2-2 15-12-2Z")
    c.stroke("M3 22h18", "accent", 1.8)


def d_line_width(c):
    c.unit()
    c.stroke("M3 5h18", "ink", 1)
    c.stroke("M3 10h18", "ink", 2)
    c.stroke("M3 17h18", "accent", 4)


def d_erase(c):
    c.unit()
    c.both("M4 15l9-9 7 7-6 6H8Z")
    c.fill("M4 15l4-4 7 7-1 1H8Z", "accent")


def d_free_draw(c):
    c.unit()
    c.stroke("M3 19c3-6 5 2 8-4s5 3 9-6", "accent", 2)
    c.stroke("M17 3l4 4", "ink", 2)


def d_invert(c):
    c.unit()
    c.stroke(circle(12, 12, 9), "ink", 1.6)
    c.fill("M12 3a9 9 0 0 1 0 18Z", "accent")


def d_line_draw(c):
    c.unit()
    c.stroke("M4 20L20 4", "accent", 2)
    c.fill(circle(4, 20, 2), "ink")
    c.fill(circle(20, 4, 2), "ink")


def d_select_region(c):
    c.unit()
    c.stroke("M3 3h4M10 3h4M17 3h4v4M21 10v4M21 17v4h-4M14 21h-4M7 21H3v-4M3 14v-4M3 7V3", "accent", 1.6)


def d_rotate_left(c):
    c.unit()
    curved_arrow(c, True)


def d_rotate_right(c):
    c.unit()
    curved_arrow(c, False)


def d_crop(c):
    c.unit()
    c.stroke("M6 2v16h16M2 6h16v16", "ink", 1.8)
    c.rect(9, 9, 6, 6, "accent")


def d_close_preview(c):
    c.unit().both(page(3, 2, 14, 19))
    c.stroke("M12 12l8 8M20 12l-8 8", "accent", 2.2)


def d_task(inner):
    def draw(c):
        c.unit(6).both("M2 2h20v20H2Z", "paper", "ink", 1.2)
        inner(c)

    return draw


def d_task_browse(c):
    c.both("M5 8h5l1.5 1.5H19v9H5Z", "paper", "accent", 1.2)


def d_task_image(c):
    c.stroke("M5 17l4-5 3 3 3-4 4 6Z", "accent", 1.2)
    c.fill(circle(8, 8, 1.6), "accent")


def d_task_midi(c):
    for x, y, w in ((5, 7, 5), (9, 11, 6), (13, 15, 6)):
        c.rect(x, y, w, 2, "accent")


def d_task_new(c):
    c.stroke("M12 6v12M6 12h12", "accent", 2.2)


def d_task_recent(c):
    c.stroke(circle(12, 12, 6), "accent", 1.4)
    c.stroke("M12 8v4l3 2", "accent", 1.4)


def d_task_recog(c):
    staff(c, 5, 8, 14, 2, "accent")


def d_task_scan(c):
    c.stroke("M5 14h14v4H5ZM6 14l3-6h8", "accent", 1.2)


def d_task_help(c):
    c.text("?", 12, 12, 11, "accent")


def d_close_cross(c):
    m = c.width * 0.3
    c.stroke(f"M{m} {m}L{c.width - m} {c.height - m}M{c.width - m} {m}L{m} {c.height - m}", "ink", 1.8)


def d_subwindow(kind):
    def draw(c):
        cx, cy = c.width / 2, c.height / 2
        c.stroke(circle(cx, cy, 8), "ink", 1.2)
        if kind == "min":
            c.stroke(f"M{cx - 4} {cy}h8", "ink", 1.6)
        elif kind == "max":
            c.stroke(f"M{cx - 4} {cy}h8M{cx} {cy - 4}v8", "ink", 1.6)
        elif kind == "close":
            c.stroke(f"M{cx - 3.5} {cy - 3.5}l7 7M{cx + 3.5} {cy - 3.5}l-7 7", "ink", 1.6)
        else:
            c.stroke(f"M{cx - 4} {cy - 1}l4 4 4-4", "ink", 1.6)

    return draw


def d_status(kind):
    # Pages as rectangles in a 30 x 20 picture (also rasterised for the light set).
    def draw(c):
        pages = {
            "NewPage": [(9, 3, 12, 15)],
            "Horizontal": [(2, 5, 8, 11), (11, 5, 8, 11), (20, 5, 8, 11)],
            "Vertical": [(10, 1, 10, 8), (10, 11, 10, 8)],
            "FacingDouble": [(5, 3, 10, 14), (15, 3, 10, 14)],
            "Long": [(9, 1, 12, 18)],
        }[kind]
        for x, y, w, h in pages:
            c.rect(x, y, w, h, "ink")
            c.rect(x + 1, y + 1, w - 2, h - 2, "paper")
            for line in range(y + 3, y + h - 2, 3):
                c.rect(x + 2, line, w - 4, 1, "accent")
        if kind == "NewPage":
            c.rect(22, 3, 1, 5, "accent")
            c.rect(20, 5, 5, 1, "accent")

    return draw


def d_guch(kind):
    def draw(c):
        c.unit(4)
        c.stroke("M4 3v18M9 3v18M14 3v18M19 3v18M4 3h15M4 9h15M4 15h15M4 21h15", "ink", 1)
        if kind == "dot":
            c.fill(circle(9, 12, 2.4), "accent")
        elif kind == "x":
            c.stroke("M12 0l4 4M16 0l-4 4", "accent", 1.6)
        elif kind == "arc":
            c.stroke("M4 7c3-4 12-4 15 0", "accent", 1.8)
        elif kind == "fret":
            c.stroke("M2 3h19", "accent", 3)
        elif kind == "copy":
            c.both("M11 10h8v10h-8Z", "paper", "accent", 1.4)
        else:
            c.both("M9 8h8v12H9Z", "paper", "accent", 1.4)
            c.stroke("M11 7h4", "accent", 2)

    return draw


def d_kara_ball(c):
    c.fill(circle(16, 16, 12), "accent")
    c.fill(circle(12, 12, 4), "paper")


# The ball's other frame: flattened as it lands.
def d_kara_ball2(c):
    c.fill("M4 22A12 8 0 1 1 28 22A12 8 0 1 1 4 22Z", "accent")
    c.fill(circle(12, 19, 3), "paper")


def d_play(c):
    c.unit(3).fill("M7 4L19 12L7 20Z", "ink")


def d_rewind(c):
    c.unit(3).fill("M4 4h2.5v16H4ZM19 4v16L7 12Z", "ink")


def d_stop(c):
    c.unit(3).fill("M5 5h14v14H5Z", "ink")


def d_fader_bar(c):
    mid = c.height / 2
    thickness = max(1, min(4, c.height // 6))
    c.rect(0, int(mid - thickness / 2), c.width, thickness, "ink")


def d_fader_knob(c):
    c.both(f"M2 2h{c.width - 4}v{c.height - 4}H2Z", "paper", "ink", 1.2)
    c.stroke(f"M{c.width / 2} 5v{c.height - 10}", "accent", 1.6)


def d_round_knob(c):
    r = c.width / 2 - 1
    c.both(circle(c.width / 2, c.height / 2, r), "paper", "ink", 1.2)
    c.fill(circle(c.width / 2, c.height / 2, r / 3), "accent")


def d_mini_console(c):
    c.unit()
    c.both("M2 5h20v14H2Z")
    c.fill("M6 9L11 12L6 15Z", "accent")
    c.rect(13, 11, 7, 2, "accent")


def d_btn_settings(c):
    cx, cy = c.width / 2, c.height / 2
    c.stroke(circle(cx, cy, 5), "ink", 1.4)
    c.fill(circle(cx, cy, 1.8), "ink")
    c.stroke(f"M{cx} {cy - 8}v3M{cx} {cy + 5}v3M{cx - 8} {cy}h3M{cx + 5} {cy}h3", "ink", 1.6)


def d_arrow(c):
    c.fill(f"M0 0.5H{c.width}L{c.width / 2} {c.height - 0.5}Z", "ink")


def d_option(c):
    c.both("M1.5 1.5h13v13h-13Z", "paper", "ink", 1)
    c.stroke("M4.5 8.5l2.5 2.5 4.5-5", "check", 1.8)


def d_expand_arrow(c):
    c.fill(f"M{c.width} 0V{c.height}H0Z", "accent")


# The System Manager's visibility column: a line of music linked across (relink) and a line of its own (system).
def d_relink_line(c):
    c.rect(1, 7, 5, 2, "ink")
    c.rect(10, 7, 5, 2, "ink")
    c.stroke("M6 8h4", "accent", 1.4)
    c.fill(circle(8, 8, 1.6), "accent")


def d_system_line(c):
    c.rect(1, 7, 14, 2, "ink")
    c.rect(1, 4, 1.5, 8, "ink")
    c.rect(13.5, 4, 1.5, 8, "ink")


DRAWINGS = {
    "relinkVisibilityLine": d_relink_line, "systemVisibilityLine": d_system_line,
    "New": d_new, "Open": d_open, "Recognize": d_recognize, "Save": d_save, "Scan": d_scan,
    "Print Preview": d_print_preview, "Export to MP3": d_mp3, "XML_Save": d_xml,
    "Next Page": d_next_page, "Back Page": d_back_page, "Chord Symbols": d_chord, "Lyric Edit": d_lyric,
    "Text Edit": d_text, "Delete": d_delete, "Reposition": d_reposition, "Insert": d_insert,
    "Properties": d_properties, "Selector": d_selector, "Transpose": d_transpose, "Undo": d_undo, "Redo": d_redo,
    "Drum Pattern": d_drum, "Playback Console": d_console, "Karaoke": d_karaoke, "Event_List": d_event_list,
    "View MIDI": d_view_midi, "Piano_Roll": d_piano_roll, "Audio Units": d_audio_units,
    "Instrument Change": d_instrument, "Hidden Objects": d_hidden, "Auto Beam": d_auto_beam,
    "Auto Space": d_auto_space, "All Voices Black": d_voice_black, "NarrowButton": d_narrow,
    "Page Setup": d_page_setup, "Unify Key Time": d_unify, "Score Structure": d_score_structure,
    "System Manager": d_system_manager, "NarrowButtonLeft": d_narrow_left, "NarrowButtonRight": d_narrow_right,
    "Voice 1 Overide": d_voice(1), "Voice 2 Overide": d_voice(2), "Voice 3 Overide": d_voice(3),
    "Voice 4 Overide": d_voice(4), "Show Voices": d_show_voices,
    "Print": d_print, "Zoom": d_zoom, "Adjust Gray": d_adjust_gray, "Delete Page": d_delete_page,
    "Deskew": d_deskew, "Line Width": d_line_width, "Erase": d_erase, "Free Draw": d_free_draw,
    "Invert Color": d_invert, "Line Draw": d_line_draw, "Select Region": d_select_region,
    "Rotate Left": d_rotate_left, "Rotate Right": d_rotate_right, "Crop Region": d_crop,
    "ClosePrintPreview": d_close_preview,
    "Task_BrowseFiles": d_task(d_task_browse), "Task_ImageEdit": d_task(d_task_image),
    "Task_ImportMidiFile": d_task(d_task_midi), "Task_New": d_task(d_task_new),
    "Task_OpenRecent": d_task(d_task_recent), "Task_Recog": d_task(d_task_recog),
    "Task_Scan": d_task(d_task_scan), "Task_Help": d_task(d_task_help), "Task_CloseWindow": d_close_cross,
    "minimize_window": d_subwindow("min"), "maximize_window": d_subwindow("max"),
    "close_window": d_subwindow("close"), "restore_window": d_subwindow("restore"),
    "NewPage": d_status("NewPage"), "Horizontal": d_status("Horizontal"), "Vertical": d_status("Vertical"),
    "FacingDouble": d_status("FacingDouble"), "Long": d_status("Long"),
    "guch_dot": d_guch("dot"), "guch_x": d_guch("x"), "guch_arc": d_guch("arc"), "guch_fret": d_guch("fret"),
    "guch_copy": d_guch("copy"), "guch_paste": d_guch("paste"),
    "kara_ball": d_kara_ball, "kara_ball2": d_kara_ball2, "play": d_play, "rewind": d_rewind, "stop": d_stop,
    "faderBar": d_fader_bar, "faderBarMeasure": d_fader_bar, "faderKnob": d_fader_knob, "roundKnob": d_round_knob,
    "MiniConsole": d_mini_console, "btnSettings": d_btn_settings, "arrow": d_arrow, "option": d_option,
    "expandArrow": d_expand_arrow,
}


# ---------------------------------------------------------------------------------------------------------------
# Palette icons: the sign of each palette command, black on nothing, in a picture of the row's size. Note values
# and rests are drawn from shapes; the other signs are glyph outlines (DejaVu has the accidentals and the beamed
# notes) or short words, as the palettes name them.

def note_value(c, hollow=False, stem=True, flags=0, bars=False):
    cx, cy = c.width / 2 - 2, c.height * 0.68
    r = min(c.width, c.height) * 0.13
    head = (f"M{cx - r:.2f} {cy:.2f}A{r:.2f} {r * 0.72:.2f} -20 1 0 {cx + r:.2f} {cy:.2f}"
            f"A{r:.2f} {r * 0.72:.2f} -20 1 0 {cx - r:.2f} {cy:.2f}Z")
    if hollow:
        c.stroke(head, "ink", 1.6)
    else:
        c.fill(head)
    top = c.height * 0.14
    if stem:
        c.rect(round(cx + r - 1.2, 2), round(top, 2), 1.3, round(cy - top, 2))
        for i in range(flags):
            y = top + i * 3.2
            c.stroke(f"M{cx + r - 0.6:.2f} {y:.2f}c2 1.5 5 2.5 4.5 6", "ink", 1.5)
    if bars:
        c.rect(round(cx - r - 3, 2), round(cy - r, 2), 1.2, round(2 * r, 2))
        c.rect(round(cx + r + 1.8, 2), round(cy - r, 2), 1.2, round(2 * r, 2))


def beamed(c, left_stub, right_stub):
    y0, y1 = c.height * 0.22, c.height * 0.72
    xs = [c.width * 0.36, c.width * 0.64]
    for x in xs:
        c.fill(f"M{x - 3.2:.2f} {y1:.2f}a3.2 2.3 -20 1 0 6.4 0a3.2 2.3 -20 1 0 -6.4 0Z")
        c.rect(round(x + 2.4, 2), round(y0, 2), 1.2, round(y1 - y0, 2))
    left = xs[0] + 2.4 - (5 if left_stub else 0)
    right = xs[1] + 3.6 + (5 if right_stub else 0)
    c.rect(round(left, 2), round(y0, 2), round(right - left, 2), 2.4)


def rest_value(c, value):
    cx, cy = c.width / 2, c.height / 2
    if value <= 2:  # double whole, whole, half: blocks on a line
        c.rect(cx - 6, cy, 12, 0.8)
        if value == 0:
            c.rect(cx - 1.5, cy - 5, 3, 5)
        else:
            c.rect(cx - 4, cy if value == 1 else cy - 3, 8, 3)
        return
    if value == 4:
        c.stroke(f"M{cx - 2} {cy - 9}l4 5l-4 4l4 4c-4 -2 -6 1 -2 5", "ink", 2)
        return
    hooks = {8: 1, 16: 2, 32: 3, 64: 4, 128: 5}[value]
    c.stroke(f"M{cx + 4} {cy - 8}L{cx - 1} {cy + 10}", "ink", 1.5)
    for i in range(hooks):
        y = cy - 8 + i * 3.4
        x = cx + 4 - i * 0.95
        c.fill(f"M{x - 5.5:.2f} {y + 1:.2f}a1.8 1.8 0 1 0 0.1 0Z")
        c.stroke(f"M{x - 5.5:.2f} {y + 2.5:.2f}q3 0.6 {5.5:.2f} -1.5", "ink", 1.2)


def words(text, height=None):
    def draw(c):
        h = height or min(c.height * 0.45, c.width * 0.9 / max(1, 0.62 * len(text)))
        c.text(text, c.width / 2, c.height / 2, h, max_width=c.width - 4)
    return draw


def stacked(top, bottom):
    def draw(c):
        h = min(c.height * 0.3, c.width * 0.55)
        c.text(top, c.width / 2, c.height / 2 - h * 0.62, h)
        c.text(bottom, c.width / 2, c.height / 2 + h * 0.62, h)
    return draw


def key_signature(sharps, count):
    def draw(c):
        if count == 0:
            c.text("C", c.width / 2, c.height / 2, c.height * 0.3)
            return
        sign = "\u266f" if sharps else "\u266d"
        h = c.height * (0.22 if count > 3 else 0.3)
        per_row = 4 if count > 3 else count
        rows = (count + per_row - 1) // per_row
        for i in range(count):
            row, col = divmod(i, per_row)
            x = c.width * (col + 1) / (per_row + 1)
            y = c.height / 2 + (row - (rows - 1) / 2) * h * 1.25
            c.text(sign, x, y, h)
    return draw


def barline(kind):
    def draw(c):
        x, top, h = c.width / 2, c.height * 0.15, c.height * 0.7
        if kind == "single":
            c.rect(x - 0.7, top, 1.4, h)
        elif kind == "double":
            c.rect(x - 2.5, top, 1.4, h)
            c.rect(x + 1.1, top, 1.4, h)
        elif kind == "end":
            c.rect(x - 3.5, top, 1.4, h)
            c.rect(x, top, 3.5, h)
        else:
            dots_left = kind in ("right", "both")
            dots_right = kind in ("left", "both")
            c.rect(x - 2.5, top, 3, h)
            c.rect(x + 1.5, top, 1.2, h)
            for dx, on in ((-6, dots_left), (5.5, dots_right)):
                if on:
                    for dy in (-3, 3):
                        c.fill(circle(x + dx, c.height / 2 + dy, 1.3))
    return draw


def volta(start):
    def draw(c):
        x0, x1, y = (c.width * 0.25, c.width * 0.85, c.height * 0.3) if start else (c.width * 0.15, c.width * 0.75,
                                                                                     c.height * 0.3)
        c.stroke(f"M{x0} {c.height * 0.8}V{y}H{x1}" if start else f"M{x0} {y}H{x1}V{c.height * 0.8}", "ink", 1.4)
        c.text("1." if start else "2.", (x0 + x1) / 2, y + c.height * 0.18, c.height * 0.18)
    return draw


def hairpin(opening):
    def draw(c):
        x0, x1, y, s = c.width * 0.18, c.width * 0.82, c.height / 2, c.height * 0.22
        if opening:
            c.stroke(f"M{x1} {y - s}L{x0} {y}L{x1} {y + s}", "ink", 1.6)
        else:
            c.stroke(f"M{x0} {y - s}L{x1} {y}L{x0} {y + s}", "ink", 1.6)
    return draw


def nudge(c):
    c.text("\u266a", c.width * 0.42, c.height * 0.5, c.height * 0.5)
    c.stroke(f"M{c.width * 0.62} {c.height * 0.55}h8M{c.width * 0.62 + 5} {c.height * 0.55 - 3}l3 3l-3 3",
             "accent", 1.6)


PALETTE_SIGNS = {
    # Notes and the note tools
    "nuta01": lambda c: note_value(c, hollow=True, stem=False, bars=True),
    "nuta02": lambda c: note_value(c, hollow=True, stem=False),
    "nuta03": lambda c: note_value(c, hollow=True),
    "nuta04": lambda c: note_value(c),
    "nuta05": lambda c: note_value(c, flags=1),
    "nuta06": lambda c: note_value(c, flags=2),
    "nuta07": lambda c: note_value(c, flags=3),
    "nuta09": lambda c: note_value(c, flags=4),
    "nuta10": lambda c: note_value(c, flags=5),
    "nuta11": words("\u266b\u266b"),
    "nuta12": lambda c: beamed(c, False, True),
    "nuta13": lambda c: beamed(c, True, False),
    "nuta14": lambda c: beamed(c, True, True),
    "nuta15": words("\u266a"),
    "nuta16": lambda c: c.fill(circle(c.width / 2, c.height / 2, 2.6)),
    "nuta17": lambda c: (c.fill(circle(c.width / 2 - 4, c.height / 2, 2.6)),
                         c.fill(circle(c.width / 2 + 4, c.height / 2, 2.6))),
    "nuta18": lambda c: c.stroke(f"M5 {c.height * 0.45}Q15 {c.height * 0.75} 25 {c.height * 0.45}", "ink", 2.2),
    "nuta19": lambda c: (c.stroke(f"M5 {c.height * 0.35}Q15 {c.height * 0.6} 25 {c.height * 0.35}", "ink", 2),
                         c.stroke(f"M5 {c.height * 0.6}Q15 {c.height * 0.85} 25 {c.height * 0.6}", "ink", 2)),
    "nuta20": words("\u266f"), "nuta21": words("x"), "nuta22": words("\u266d"), "nuta23": words("\u266d\u266d"),
    "nuta24": words("\u266e"), "nuta25": words("( )"),
    "acciaccatura": words("\u266a/"), "appoggiatura": words("\u266a"),
    # Articulations, ornaments and tremolos
    "n01": lambda c: c.rect(7, c.height / 2 - 1, 16, 2), "n02": words("~"),
    "n03": lambda c: (c.stroke(f"M6 {c.height * 0.62}A9 9 0 0 1 24 {c.height * 0.62}", "ink", 2),
                      c.fill(circle(15, c.height * 0.55, 1.8))),
    "n04": lambda c: c.fill(circle(15, 15, 2.6)), "n05": lambda c: c.rect(7, 14, 16, 2.4),
    "n06": lambda c: c.stroke("M7 9L23 15L7 21", "ink", 2), "n07": lambda c: c.stroke("M8 20L15 9L22 20", "ink", 2),
    "n08": words("tr"), "n12": words("\u223c|"), "n13": words("\u223c"),
    "n14": words("/"), "n16": words("//"), "n17": words("///"), "n18": words("////"),
    "n19": lambda c: c.stroke("M15 4q4 2.75 0 5.5q-4 2.75 0 5.5q4 2.75 0 5.5q-4 2.75 0 5.5", "ink", 1.8),
    "n20": lambda c: c.stroke("M5 24L25 6", "ink", 1.6),
    "n22": words("\u2215"), "n23": words("\u2215\u2215"), "n24": words("\u2215\u2215\u2215"), "n25": words("z"),
    # Tuplets
    "rytm01": words("2"), "rytm02": words("3"), "rytm03": words("4"), "rytm04": words("5"), "rytm05": words("6"),
    "rytm07": words("7"), "rytm08": words("n:m"),
    # Rests
    "r01": lambda c: (c.rect(6, 13, 18, 4), c.rect(6, 10, 1.2, 10), c.rect(22.8, 10, 1.2, 10)),
    "r02": lambda c: rest_value(c, 0), "r03": lambda c: rest_value(c, 1), "r04": lambda c: rest_value(c, 2),
    "r05": lambda c: rest_value(c, 4), "r06": lambda c: rest_value(c, 8), "r07": lambda c: rest_value(c, 16),
    "r08": lambda c: rest_value(c, 32), "r09": lambda c: rest_value(c, 64), "r10": lambda c: rest_value(c, 128),
    # The palette folder's own buttons
    "openSelector": lambda c: (c.rect(5, 5, 9, 9), c.rect(16, 5, 9, 9), c.rect(5, 16, 9, 9), c.rect(16, 16, 9, 9)),
    "LastSelected": words("\u21ba"),
    # Clefs and ottavas
    "c01": words("G"), "c02": words("F"), "c03": words("C"), "c04": words("C"), "c05": stacked("8", "G"),
    "c06": stacked("G", "8"), "c07": stacked("8", "F"), "c08": stacked("F", "8"), "c09": words("8va"),
    "c10": words("8vb"), "c11": words("C"), "c12": words("C"), "c13": words("C"),
    # Time signatures
    "s01": words("C"), "s02": words("\u00a2"), "s03": stacked("2", "2"), "s04": stacked("2", "4"),
    "s05": stacked("3", "4"), "s06": stacked("4", "4"), "s07": stacked("3", "8"), "s08": stacked("6", "8"),
    "s09": stacked("n", "m"),
    # Text tools and expressions
    "tt01": words("T"), "tt02": words("la"), "Rehearsal_Mark": words("[A]"), "tt31": words("C7"), "tt32": nudge,
    "tt34": words(","), "n21": words("espr."), "tt28": words("Ped."), "tt29": words("\u2293"),
    "tt30": words("V"), "tt33": words("*"), "tt35": words("Ped"), "tt37": words("^"),
    # Barlines, repeats and jumps
    "b01": barline("double"), "b02": barline("left"), "b03": barline("right"), "b04": barline("both"),
    "b05": barline("end"), "b06": volta(True), "b07": volta(False), "b08": words("%"), "b09": words("D.C. al S"),
    "b10": words("D.C. al Fine"), "b11": words("D.S. al Fine"), "b12": words("D.C. al Coda"),
    "b13": words("D.S. al Coda"), "b14": words("D.C."), "b15": words("D.S."), "b16": words("S"),
    "b17": words("Fine"), "b18": words("\u2295"), "b19": words("To \u2295"), "b20": barline("single"),
    # Tempo
    "t01": words("Lento"), "t02": words("Largo"), "t03": words("Adagio"), "t04": words("Andante"),
    "t05": words("Allegro"), "t06": words("Allegretto"), "t07": words("Presto"), "t08": words("Prestissimo"),
    "t09": words("rit."), "t10": words("accel."), "t11": words("decel."), "t12": words("\u2669=120"),
    "t13": words("a tempo"),
    # Dynamics
    "d01": words("cresc."), "d02": words("decresc."), "d03": words("pppp"), "d04": words("ppp"), "d05": words("pp"),
    "d06": words("p"), "d07": words("mp"), "d08": words("fp"), "d09": words("mf"), "d10": words("f"),
    "d11": words("ff"), "d12": words("fff"), "d13": words("ffff"), "d14": words("sfp"), "d15": words("sfz"),
    "d16": hairpin(True), "d17": hairpin(False),
}
for _count in range(8):
    PALETTE_SIGNS[f"s{10 + 2 * _count:02d}"] = key_signature(True, _count)
for _count in range(1, 8):
    PALETTE_SIGNS[f"s{9 + 2 * _count:02d}"] = key_signature(False, _count)
for _number in range(4, 28):
    PALETTE_SIGNS.setdefault(f"tt{_number:02d}", words(chr(ord("A") + (_number - 4) // 2)))

SCHEMES["palette"] = {
    "_color": colours("#000000", BLUE),
    "_white": colours("#dddddd", "#dddddd"),
    "_grey": colours("#777777", "#777777", opacity=0.5),
}


def palette_drawing(member):
    return PALETTE_SIGNS.get(member[:-3] if member.endswith("_ls") else member)


# ---------------------------------------------------------------------------------------------------------------
# Cursors: Windows cursor files of one 32 x 32 image, drawn here on a pixel grid. Ink is black with a white rim so
# that a cursor shows on any background; the hot spot is where the tool acts (the note head's centre, the tip of
# a pointer). A deletion cursor is its insertion picture with a cross at the top right.

PIXEL_FONT = {  # 3 x 5 pixel glyphs, rows top to bottom, bit 2 the left column
    "A": "25775", "B": "65656", "C": "34443", "D": "65556", "E": "74647", "F": "74644", "G": "34553", "H": "55755",
    "I": "72227", "J": "11153", "K": "55655", "L": "44447", "M": "57755", "N": "65555", "O": "25552", "P": "65644",
    "Q": "25573", "R": "65655", "S": "34216", "T": "72222", "U": "55557", "V": "55552", "W": "55775", "X": "55255",
    "Y": "55222", "Z": "71247", "0": "75557", "1": "26227", "2": "61247", "3": "61216", "4": "55711", "5": "74616",
    "6": "34757", "7": "71122", "8": "75757", "9": "75711", "_": "00007", ".": "00002",
}


class PixelCanvas:
    def __init__(self):
        self.ink = [[False] * 32 for _ in range(32)]

    def set(self, x, y):
        if 0 <= x < 32 and 0 <= y < 32:
            self.ink[y][x] = True

    def rect(self, x, y, w, h):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy)

    def line(self, x0, y0, x1, y1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))

    def ellipse(self, cx, cy, rx, ry, filled=True):
        for y in range(32):
            for x in range(32):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1.0 and (filled or d >= 0.45):
                    self.set(x, y)

    def text(self, text, x, y):
        for char in text.upper():
            glyph = PIXEL_FONT.get(char)
            if glyph:
                for row, bits in enumerate(glyph):
                    for col in range(3):
                        if int(bits) & (4 >> col):
                            self.set(x + col, y + row)
            x += 4

    def rimmed(self):
        """0 transparent, 1 black ink, 2 white rim."""
        out = [[0] * 32 for _ in range(32)]
        for y in range(32):
            for x in range(32):
                if self.ink[y][x]:
                    out[y][x] = 1
                    continue
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        if 0 <= y + dy < 32 and 0 <= x + dx < 32 and self.ink[y + dy][x + dx]:
                            out[y][x] = 2
        return out


NOTE_FLAGS = {"000": -2, "001": -1, "002": 0, "004": 0, "008": 1, "016": 2, "032": 3, "064": 4, "128": 5}


def draw_note_cursor(p, digit, value):
    """A note head with its hot spot at the centre; digits 5 to 8 point the stem down; 2-4 and 6-8 carry beams."""
    flags = NOTE_FLAGS[value]
    down = digit >= 5
    beam = (digit - 1) % 4  # 0 none, 1 to the right, 2 both sides, 3 to the left
    hx, hy = (12, 20) if not down else (12, 10)
    p.ellipse(hx, hy, 3.6, 2.6, filled=flags > 0 or value == "004")
    if flags == -2:
        p.rect(hx - 6, hy - 3, 1, 7)
        p.rect(hx + 6, hy - 3, 1, 7)
    if flags >= 0:
        sx = hx + 3 if not down else hx - 4
        y0, y1 = (hy - 14, hy) if not down else (hy, hy + 14)
        p.rect(sx, y0, 1, y1 - y0)
        end = y0 if not down else y1 - 1
        step = 2 if not down else -2
        for i in range(max(flags, 0)):
            y = end + i * step
            if beam:
                left = sx - (4 if beam in (2, 3) else 0)
                right = sx + (4 if beam in (1, 2) else 0)
                p.rect(left, y, right - left + 1, 1)
            else:
                p.line(sx, y, sx + 4, y + (3 if not down else -3))
    return hx, hy


def draw_cursor(member, state):
    """The picture and hot spot of one cursor file."""
    p = PixelCanvas()
    hot = (1, 1)
    if member[:1].isdigit() and member[1:3] == "NN":
        hot = draw_note_cursor(p, int(member[0]), member[3:6])
    elif member == "Zoom" or member.startswith("Zoom"):
        p.ellipse(10, 10, 7, 7, filled=False)
        p.line(15, 15, 22, 22)
        p.line(16, 15, 23, 22)
        if member == "ZoomVert":
            p.line(10, 6, 10, 14)
        elif member == "ZoomHorz":
            p.line(6, 10, 14, 10)
        hot = (10, 10)
    elif member in ("hand1", "hand2"):
        for i in range(4):
            p.rect(8 + 3 * i, 6 if member == "hand1" else 11, 2, 9 if member == "hand1" else 4)
        p.rect(7, 14, 13, 8)
        p.line(7, 16, 4, 12)
        hot = (13, 14)
    else:
        # A pointer with its tip at the hot spot and the tool's short name beside it.
        for i in range(10):
            p.rect(1, 1 + i, i // 2 + 1, 1)
        p.line(1, 1, 1, 12)
        p.line(1, 1, 8, 8)
        name = member.lstrip("0123456789")
        for prefix in ("NACC", "RR", "BR", "BA", "ER", "ET", "ED", "EPED", "E"):
            if name.startswith(prefix) and len(name) > len(prefix):
                name = name[len(prefix):]
                break
        name = name.replace("_", "")
        if len(name) > 7:
            p.text(name[:7], 3, 14)
            p.text(name[7:14], 3, 20)
        else:
            p.text(name, 3, 16)
    if state.startswith("_del"):
        p.line(25, 1, 30, 6)
        p.line(30, 1, 25, 6)
        p.line(26, 1, 31, 6)
        p.line(31, 1, 26, 6)
    if state.endswith("DOWN"):
        p.line(28, 9, 28, 15)
        p.line(26, 13, 28, 15)
        p.line(30, 13, 28, 15)
    elif state.endswith("UP"):
        p.line(28, 9, 28, 15)
        p.line(26, 11, 28, 9)
        p.line(30, 11, 28, 9)
    return p.rimmed(), hot


def cursor_file(pixels, hot, colour=False):
    """A Windows cursor file: 326 bytes for a 1-bit image, 4,286 for a 32-bit one."""
    and_mask = bytearray()
    for y in reversed(range(32)):
        bits = 0
        for x in range(32):
            if pixels[y][x] == 0:
                bits |= 1 << (31 - x)
        and_mask += bits.to_bytes(4, "big")
    if colour:
        colours_ = {0: (0, 0, 0, 0), 1: (0xc3, 0x74, 0x0b, 255), 2: (255, 255, 255, 255)}  # BGRA
        xor = bytearray()
        for y in reversed(range(32)):
            for x in range(32):
                xor += bytes(colours_[pixels[y][x]])
        info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
        image = info + bytes(xor) + bytes(and_mask)
    else:
        xor = bytearray()
        for y in reversed(range(32)):
            bits = 0
            for x in range(32):
                if pixels[y][x] == 2:
                    bits |= 1 << (31 - x)
            xor += bits.to_bytes(4, "big")
        palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
        info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(and_mask), 0, 0, 2, 0)
        image = info + palette + bytes(xor) + bytes(and_mask)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, hot[0], hot[1], len(image), 22)
    return header + entry + image


# ---------------------------------------------------------------------------------------------------------------
# Output

def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_if_changed(path, data):
    """Writes a picture only when its bytes change, so that an unchanged picture keeps its time."""
    if os.path.exists(path):
        with open(path, "rb") as old:
            if old.read() == data:
                return
    with open(path, "wb") as new:
        new.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--font", default=None)
    args = parser.parse_args()

    rows = read_table(args.table)
    glyphs = GlyphOutlines(args.font)
    entries = {}
    files = {}
    cursor_entries = {}
    cursor_files = {}
    for row in rows:
        if row.map not in ("icon", "cursor"):
            raise SystemExit(f"icon table line {row.line_no}: unknown map {row.map!r}")
        for state, bitmap_id in zip(row.states, row.ids):
            if state == "-":
                continue
            if row.map == "cursor":
                name = f"{row.member}{state}.{row.ext}"
                if bitmap_id in cursor_entries:
                    raise SystemExit(f"icon table line {row.line_no}: cursor id {bitmap_id} given twice")
                cursor_entries[bitmap_id] = ":/cursors/palettes/" + name
                if row.has_file(state):
                    cursor_files[name] = (row, state)
                continue
            if bitmap_id is not None:
                if bitmap_id in entries:
                    raise SystemExit(f"icon table line {row.line_no}: id {bitmap_id} given twice")
                entries[bitmap_id] = row.resource_path(state)
            if row.has_file(state):
                files[row.relative_path(state)] = (row, state)

    for relative, (row, state) in sorted(files.items()):
        drawing = palette_drawing(row.member) if row.scheme == "palette" else DRAWINGS.get(row.drawing)
        if drawing is None:
            raise SystemExit(f"icon table line {row.line_no}: no drawing {row.drawing!r}")
        scheme = SCHEMES[row.scheme]
        if state not in scheme:
            raise SystemExit(f"icon table line {row.line_no}: scheme {row.scheme} has no state {state!r}")
        canvas = Canvas(row.width, row.height, glyphs)
        drawing(canvas)
        path = os.path.join(args.out, "icons", relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if row.ext.lower() == "png":
            write_if_changed(path, canvas.png(scheme[state]))
        else:
            write_if_changed(path, canvas.svg(scheme[state]).encode("utf-8"))

    cursor_folder = os.path.join(args.out, "cursors", "palettes")
    os.makedirs(cursor_folder, exist_ok=True)
    for name, (row, state) in sorted(cursor_files.items()):
        pixels, hot = draw_cursor(row.member, state)
        write_if_changed(os.path.join(cursor_folder, name), cursor_file(pixels, hot, "colour" in row.flags))
    cursor_lines = [f'    <file alias="{name}">cursors/palettes/{name}</file>' for name in sorted(cursor_files)]
    with open(os.path.join(args.out, "palette.qrc"), "wb") as qrc_file:
        qrc_file.write("\n".join(['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/cursors/palettes">']
                                 + cursor_lines + ["</qresource>", "</RCC>", ""]).encode("utf-8"))

    # Each file keeps its path below the prefix as its alias.
    lines = []
    for relative in sorted(files):
        escaped = relative.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")
        lines.append(f'    <file alias="{escaped}">icons/{escaped}</file>')
    qrc_text = "\n".join(['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/icons">'] + lines
                         + ["</qresource>", "</RCC>", ""])
    # The list and the table are always written: the build runs what depends on them after every run of this script.
    with open(os.path.join(args.out, "icons.qrc"), "wb") as qrc_file:
        qrc_file.write(qrc_text.encode("utf-8"))

    cpp = [
        "// Written by tools/make_icons.py from tools/icon_members.tsv; do not edit.",
        '#include "Source/UI/Themes/BitmapList.h"',
        "",
        "namespace nv {",
        "",
        "const CBitmapList::Entry CBitmapList::kIconEntries[] = {",
    ]
    for bitmap_id in sorted(entries):
        cpp.append(f"    {{{bitmap_id}, {c_string(entries[bitmap_id])}}},")
    cpp += ["};", "", "const std::size_t CBitmapList::kIconEntryCount = std::size(kIconEntries);", "",
            "const CBitmapList::Entry CBitmapList::kCursorEntries[] = {"]
    for cursor_id in sorted(cursor_entries):
        cpp.append(f"    {{{cursor_id}, {c_string(cursor_entries[cursor_id])}}},")
    cpp += ["};", "", "const std::size_t CBitmapList::kCursorEntryCount = std::size(kCursorEntries);", "",
            "} // namespace nv", ""]
    with open(os.path.join(args.out, "BitmapListIcons.cpp"), "wb") as cpp_file:
        cpp_file.write("\n".join(cpp).encode("utf-8"))
    print(f"make_icons: {len(entries)} icon entries, {len(files)} files; {len(cursor_entries)} cursor entries, "
          f"{len(cursor_files)} cursor files", file=sys.stderr)


if __name__ == "__main__":
    main()
