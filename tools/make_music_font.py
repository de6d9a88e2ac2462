#!/usr/bin/python3
"""Builds the music font from the Emmentaler glyphs of Debian's lilypond-fonts (SIL Open Font License 1.1).

Every glyph the score drawers use is placed at code point U+F000 + its byte, scaled and moved so that the drawers'
own offsets put it where it belongs on the staff. The font is used at a pixel size of 440/75 line distances, so
one staff space is 75/440 of the em; Emmentaler's staff space is a quarter of its em.

Each glyph is described by its parts (source glyphs or outlines drawn here, in Emmentaler staff spaces) and by
where its ink sits against the baseline the drawer puts it on, in staff spaces:
  origin k   Emmentaler's own origin (a clef's line, an accidental's centre, a flag's stem end) lies k above it
  centre k   the middle of the ink lies k above it
  bottom k   the ink stands k above it
Horizontally the ink starts at the origin and the advance is the ink's width, so that the drawers' left, right
and centred alignments line the ink up, except for glyphs that keep Emmentaler's advance (digits, the trill wave
period) because they are repeated in one string.

Usage: make_music_font.py --source emmentaler-20.otf --family Brevin12 --output Brevin12.ttf
                          [--licence-source /usr/share/doc/lilypond-fonts/copyright --licence-output OFL.txt]
"""

import argparse
import math
import sys

import fontforge
import psMat

EM = 1000
SS = EM * 75.0 / 440.0  # one staff space of the target font, in font units
SRC_SS = 250.0  # one staff space of Emmentaler (its em is 1000)


# ---- Parts: each yields a layer in Emmentaler units, already placed


class Part:
    """One source glyph or drawn outline, with a transform applied in Emmentaler units."""

    def __init__(self, glyph=None, outline=None, dx=0.0, dy=0.0, scale=1.0, rotate=0.0, sy=1.0):
        self.glyph = glyph
        self.outline = outline  # a function returning a fontforge.layer
        self.dx, self.dy, self.scale, self.rotate, self.sy = dx, dy, scale, rotate, sy

    def layer(self, src):
        layer = src[self.glyph].foreground.dup() if self.glyph else self.outline()
        m = psMat.scale(self.scale, self.scale * self.sy)
        if self.rotate:
            m = psMat.compose(m, psMat.rotate(math.radians(self.rotate)))
        m = psMat.compose(m, psMat.translate(self.dx * SRC_SS, self.dy * SRC_SS))
        layer.transform(m)
        return layer


def P(glyph, dx=0.0, dy=0.0, scale=1.0, rotate=0.0, sy=1.0):
    return Part(glyph=glyph, dx=dx, dy=dy, scale=scale, rotate=rotate, sy=sy)


def O(outline, dx=0.0, dy=0.0, scale=1.0):
    return Part(outline=outline, dx=dx, dy=dy, scale=scale)


def bbox(layer):
    return layer.boundingBox()


def row(src, names, gap=0.08, scale=1.0, dy=0.0):
    """Source glyphs set side by side, ink to ink, gap staff spaces apart."""
    parts = []
    x = 0.0
    for name in names:
        xmin, _, xmax, _ = src[name].boundingBox()
        parts.append(P(name, dx=x - xmin * scale / SRC_SS, dy=dy, scale=scale))
        x += (xmax - xmin) * scale / SRC_SS + gap
    return parts


# ---- Outlines drawn here (Emmentaler units: 250 per staff space)


def polygon(points):
    c = fontforge.contour()
    c.moveTo(*points[0])
    for p in points[1:]:
        c.lineTo(*p)
    c.closed = True
    return c


def ellipse(cx, cy, rx, ry):
    k = 0.5523
    c = fontforge.contour()
    c.moveTo(cx + rx, cy)
    c.cubicTo((cx + rx, cy + k * ry), (cx + k * rx, cy + ry), (cx, cy + ry))
    c.cubicTo((cx - k * rx, cy + ry), (cx - rx, cy + k * ry), (cx - rx, cy))
    c.cubicTo((cx - rx, cy - k * ry), (cx - k * rx, cy - ry), (cx, cy - ry))
    c.cubicTo((cx + k * rx, cy - ry), (cx + rx, cy - k * ry), (cx + rx, cy))
    c.closed = True
    return c


def segment(x1, y1, x2, y2, w):
    """A stroke of width w from (x1, y1) to (x2, y2), as a closed outline."""
    length = math.hypot(x2 - x1, y2 - y1) or 1.0
    nx, ny = -(y2 - y1) / length * w / 2, (x2 - x1) / length * w / 2
    return polygon([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)])


def polyline(points, w):
    layer = fontforge.layer()
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        layer += segment(x1, y1, x2, y2, w)
    for x, y in points:
        layer += ellipse(x, y, w / 2, w / 2)
    return layer


def arc_points(cx, cy, rx, ry, a0, a1, steps=10):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def ring(cx, cy, r, w):
    layer = fontforge.layer()
    layer += ellipse(cx, cy, r, r)
    inner = ellipse(cx, cy, r - w, r - w)
    inner.reverseDirection()
    layer += inner
    return layer


def tremolo(strokes):
    """Slanted strokes across a stem, half a staff space apart, the lowest standing on the baseline."""

    def draw():
        layer = fontforge.layer()
        half, rise, thick = 0.6 * SRC_SS, 0.5 * SRC_SS, 0.35 * SRC_SS
        for i in range(strokes):
            y = i * 0.5 * SRC_SS
            layer += polygon([(-half, y), (half, y + rise), (half, y + rise + thick), (-half, y + thick)])
        return layer

    return draw


def multi_measure_rest():
    def draw():
        layer = fontforge.layer()
        w, h, t = 3.5 * SRC_SS, 0.5 * SRC_SS, 0.14 * SRC_SS
        layer += polygon([(0, -h / 2), (w, -h / 2), (w, h / 2), (0, h / 2)])
        layer += polygon([(0, -SRC_SS), (t, -SRC_SS), (t, SRC_SS), (0, SRC_SS)])
        layer += polygon([(w - t, -SRC_SS), (w, -SRC_SS), (w, SRC_SS), (w - t, SRC_SS)])
        return layer

    return draw


def repeat_last_measure():
    def draw():
        layer = fontforge.layer()
        s = SRC_SS
        layer += polygon([(-1.0 * s, -1.0 * s), (-0.55 * s, -1.0 * s), (1.0 * s, 1.0 * s), (0.55 * s, 1.0 * s)])
        layer += ellipse(-0.75 * s, 0.55 * s, 0.2 * s, 0.2 * s)
        layer += ellipse(0.75 * s, -0.55 * s, 0.2 * s, 0.2 * s)
        return layer

    return draw


def arpeggio_segment(src):
    """Two periods of the arpeggio wave, upright as Emmentaler draws it, stretched to 2.35 staff spaces.

    One period of the wave is a staff space; each piece's ink runs past its period at both ends, so the pieces
    overlap where the wave passes from one to the next. The drawer stacks segments 2.35 line distances apart,
    the ink standing on the baseline: the overlap below and above a segment then meets its neighbours' and the
    wave runs on unbroken."""

    def draw():
        layer = fontforge.layer()
        period = SRC_SS
        for i in range(2):
            piece = src["scripts.arpeggio"].foreground.dup()
            piece.transform(psMat.translate(0, i * period))
            layer += piece
        layer.transform(psMat.scale(1.0, 2.35 * SRC_SS / (2 * period)))
        return layer

    return draw


def program_change(pointing_up):
    """A small frame with a wedge pointing at the staff."""

    def draw():
        layer = fontforge.layer()
        s = SRC_SS
        w, h, t = 0.8 * s, 0.55 * s, 0.1 * s
        layer += polygon([(-w, -h), (w, -h), (w, h), (-w, h)])
        layer += polygon([(-w + t, h - t), (w - t, h - t), (w - t, -h + t), (-w + t, -h + t)])  # the hole
        tip = 1.0 * s if pointing_up else -1.0 * s
        base = h if pointing_up else -h
        layer += polygon([(-0.3 * s, base), (0.3 * s, base), (0, tip)] if pointing_up else
                         [(0.3 * s, base), (-0.3 * s, base), (0, tip)])
        layer += ellipse(0, 0, 0.22 * s, 0.22 * s)
        return layer

    return draw


# Letters A to J for the circled rehearsal letters, drawn as strokes on a 1 x 1.4 staff-space box.
LETTERS = {
    "A": [[(0, 0), (0.5, 1.4), (1, 0)], [(0.2, 0.55), (0.8, 0.55)]],
    "B": [[(0, 0), (0, 1.4), (0.65, 1.4), (0.85, 1.25), (0.85, 0.9), (0.65, 0.72), (0, 0.72)],
          [(0.65, 0.72), (0.95, 0.55), (0.95, 0.18), (0.7, 0), (0, 0)]],
    "C": [arc_points(0.55, 0.7, 0.5, 0.7, 45, 315)],
    "D": [[(0, 0), (0, 1.4), (0.45, 1.4)] + arc_points(0.45, 0.7, 0.5, 0.7, 90, -90)[1:] + [(0, 0)]],
    "E": [[(0.9, 1.4), (0, 1.4), (0, 0), (0.9, 0)], [(0, 0.72), (0.7, 0.72)]],
    "F": [[(0.9, 1.4), (0, 1.4), (0, 0)], [(0, 0.72), (0.7, 0.72)]],
    "G": [arc_points(0.55, 0.7, 0.5, 0.7, 45, 360) + [(0.6, 0.7)]],
    "H": [[(0, 0), (0, 1.4)], [(0.9, 0), (0.9, 1.4)], [(0, 0.72), (0.9, 0.72)]],
    "I": [[(0.45, 0), (0.45, 1.4)], [(0.15, 1.4), (0.75, 1.4)], [(0.15, 0), (0.75, 0)]],
    "J": [[(0.3, 1.4), (0.9, 1.4), (0.75, 1.4)] + [(0.75, 0.35)] + arc_points(0.4, 0.35, 0.35, 0.35, 0, -180)],
}


def circled(src, digits=None, letter=None):
    def draw():
        s = SRC_SS
        layer = ring(0, 1.0 * s, 1.0 * s, 0.12 * s)
        if letter:
            for stroke in LETTERS[letter]:
                pts = [((x - 0.475) * 0.8 * s, (y * 0.8 + 0.44) * s) for x, y in stroke]
                layer += polyline(pts, 0.13 * s)
        else:
            scale = 0.55 if len(digits) == 1 else 0.45
            widths = [src[d].boundingBox()[2] - src[d].boundingBox()[0] for d in digits]
            total = sum(widths) * scale + 0.05 * s * (len(digits) - 1)
            x = -total / 2
            for d, w in zip(digits, widths):
                piece = src[d].foreground.dup()
                piece.transform(psMat.compose(psMat.scale(scale),
                                              psMat.translate(x - src[d].boundingBox()[0] * scale,
                                                              1.0 * s - 250 * scale)))
                layer += piece
                x += w * scale + 0.05 * s
        return layer

    return draw


# ---- The glyph table: byte -> (parts, vertical rule, horizontal rule)

GRACE = 0.65  # grace notes and their flags
SMALL = 0.65  # small accidentals
JUMP = 440.0 / 576.0  # segno and coda are drawn with a font 576/440 as large as the other glyphs
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def paren(src, name, scale=1.0):
    return row(src, ["accidentals.leftparen", name, "accidentals.rightparen"], gap=0.05, scale=scale)


def glyph_table(src):
    t = {}
    for i, d in enumerate(DIGITS):
        t[0x30 + i] = ([P(d)], ("origin", 0.0), "native")  # time-signature figures, two spaces tall
        t[0x26 + i] = ([P(d, scale=0.6)], ("origin", 0.0), "native")  # small figures
    # Note heads: the drawers put the baseline half a line distance (and a pixel) below the head's centre.
    t[0x45] = ([P("noteheads.sM1")], ("centre", 0.8), "ink")  # a breve sits another quarter lower
    t[0x44] = ([P("noteheads.s0")], ("centre", 0.55), "ink")
    t[0x4F] = ([P("noteheads.s1")], ("centre", 0.55), "ink")
    t[0x4D] = ([P("noteheads.s2")], ("centre", 0.55), "ink")
    for byte, name in zip(range(0xC4, 0xC9), ["noteheads.s2triangle", "noteheads.s1triangle", "noteheads.s2diamond",
                                              "noteheads.s1diamond", "noteheads.s2cross"]):
        t[byte] = ([P(name)], ("centre", 0.55), "ink")
    t[0x5B] = ([P("noteheads.s2", scale=GRACE)], ("centre", 0.25), "ink")
    # Flags hang from the stem's free end: 3 spaces above the baseline going up, half a space going down.
    for i in range(5):
        t[0x46 + i] = ([P("flags.u%d" % (3 + i))], ("origin", 3.0), "ink")
        t[0x54 + i] = ([P("flags.d%d" % (3 + i))], ("origin", 0.5), "ink")
    # Grace flags start at the stem's end itself.
    for byte, beams, down, slash in [(0x3A, 1, False, True), (0x3B, 1, True, True), (0xB4, 2, False, True),
                                     (0xB5, 2, True, True), (0xB6, 3, False, True), (0xB7, 3, True, True),
                                     (0xC9, 1, False, False), (0xCA, 1, True, False), (0xCB, 2, False, False),
                                     (0xCC, 2, True, False), (0xCD, 3, False, False), (0xCE, 3, True, False)]:
        parts = [P("flags.%s%d" % ("d" if down else "u", 2 + beams), scale=GRACE)]
        if slash:
            parts.append(P("flags.%sgrace" % ("d" if down else "u"), scale=GRACE))
        t[byte] = (parts, ("origin", 0.0), "ink")
    # Clefs stand on their line; the percussion clef on the middle line.
    for byte, name in [(0x6F, "clefs.G"), (0x70, "clefs.F"), (0x71, "clefs.C"), (0x6C, "clefs.G_change"),
                       (0x6D, "clefs.F_change"), (0x6E, "clefs.C_change"), (0xB3, "clefs.percussion")]:
        t[byte] = ([P(name)], ("origin", 0.0), "ink")
    t[0x43] = ([P("dots.dot", dy=0.5), P("dots.dot", dy=-0.5)], ("origin", 0.0), "ink")
    # Accidentals are centred on their line or space.
    acc = [(0x72, "accidentals.sharp"), (0x73, "accidentals.doublesharp"), (0x74, "accidentals.flat"),
           (0x75, "accidentals.flatflat"), (0x76, "accidentals.natural")]
    for byte, name in acc:
        t[byte] = ([P(name)], ("origin", 0.0), "ink")
        t[byte - 0x72 + 0xA0] = (paren(src, name), ("origin", 0.0), "ink")
        t[byte - 0x72 + 0xA5] = ([P(name, scale=SMALL)], ("origin", 0.0), "ink")
        t[byte - 0x72 + 0xAA] = (paren(src, name, SMALL), ("origin", 0.0), "ink")
    # Common time and alla breve: the drawer's baseline is one line below the middle line.
    t[0x6A] = ([P("timesig.C44")], ("origin", 1.0), "ink")
    t[0x6B] = ([P("timesig.C22")], ("origin", 1.0), "ink")
    # Rests: Emmentaler's origin is the line they belong to; the drawers lower the baseline by these amounts.
    for byte, name, k in [(0x62, "rests.M1", 0.0), (0x61, "rests.0", 0.0), (0x63, "rests.1", 0.0),
                          (0x64, "rests.2", 1.5), (0x65, "rests.3", 1.0), (0x66, "rests.4", 1.5),
                          (0x67, "rests.5", 1.5), (0x68, "rests.6", 1.5), (0x69, "rests.7", 2.0)]:
        t[byte] = ([P(name)], ("origin", k), "ink")
    t[0x42] = ([P("dots.dot")], ("centre", 1.0 / 3.0), "ink")
    # Marks above and below the notes stand on the baseline the drawer gives them.
    for byte, name in [(0x50, "scripts.tenuto"), (0x51, "scripts.umarcato"), (0x52, "scripts.dmarcato"),
                       (0x53, "scripts.sforzato"), (0x77, "scripts.prall"), (0x78, "scripts.mordent"),
                       (0x7C, "scripts.ufermata"), (0x7A, "scripts.dfermata"), (0x79, "scripts.turn"),
                       (0xB1, "scripts.downbow"), (0xB2, "scripts.upbow"), (0x21, "scripts.rcomma")]:
        t[byte] = ([P(name)], ("bottom", 0.0), "ink")
    for byte, name in [(0x7E, "scripts.segno"), (0x7D, "scripts.coda")]:
        t[byte] = ([P(name, scale=JUMP)], ("bottom", 0.0), "ink")
    # Dynamics, from Emmentaler's letters.
    for byte, word in zip(range(0x93, 0x9B), ["p", "pp", "ppp", "mp", "mf", "f", "ff", "fff"]):
        t[byte] = (row(src, list(word), gap=-0.1), ("origin", 0.0), "ink")
    # The trill sign's middle sits on the wave, half a line distance above its baseline.
    tr = src["scripts.trill"].boundingBox()
    tr_mid = (tr[1] + tr[3]) / 2 / SRC_SS
    t[0x9B] = ([P("scripts.trill")], ("origin", 0.5 - tr_mid), "ink")
    for byte, name in [(0x9C, "accidentals.sharp"), (0x9D, "accidentals.flat"), (0x9E, "accidentals.natural")]:
        t[byte] = ([P("scripts.trill"), P(name, dx=tr[2] / SRC_SS + 0.1, dy=tr[3] / SRC_SS - 0.15, scale=0.5)],
                   ("origin", 0.5 - tr_mid), "ink")
    t[0x5E] = ([P("scripts.trill_element")], ("centre", 0.0), "native")
    for strokes in range(1, 5):
        t[0x8E + strokes] = ([O(tremolo(strokes))], ("bottom", 0.0), "ink")
    t[0x7B] = ([O(multi_measure_rest())], ("centre", 0.75), "ink")
    t[0x8B] = ([O(repeat_last_measure())], ("centre", 0.0), "ink")
    t[0x24] = ([P("brackettips.up")], ("origin", 0.0), "ink")
    t[0x25] = ([P("brackettips.down")], ("origin", 0.0), "ink")
    t[0x60] = ([O(arpeggio_segment(src))], ("bottom", 0.0), "ink")
    t[0x4B] = ([P("pedal.Ped")], ("origin", 0.0), "ink")
    t[0x59] = ([P("pedal.*")], ("origin", 0.0), "ink")
    for n in range(1, 11):
        names = [DIGITS[int(c)] for c in str(n)]
        t[0x80 + n] = ([O(circled(src, digits=names))], ("bottom", 0.0), "ink")
    for i, letter in enumerate("ABCDEFGHIJ"):
        t[0xBA + i] = ([O(circled(src, letter=letter))], ("bottom", 0.0), "ink")
    t[0xCF] = ([O(program_change(True))], ("centre", 3.5), "ink")
    t[0xD0] = ([O(program_change(False))], ("centre", 0.0), "ink")
    # The two notes of metronome marks: the stem stands at the origin, the head to its left, and the flags the
    # drawer adds at the same origin hang from the stem's top, four spaces above the baseline.
    for byte, head in [(0x3E, "noteheads.s2"), (0x40, "noteheads.s1")]:
        t[byte] = ([O(tempo_note(src, head))], ("origin", 0.0), "tempo")
    return t


STEM = 0.13  # stem thickness in staff spaces


def tempo_note(src, head):
    def draw():
        xmin, ymin, xmax, ymax = src[head].boundingBox()
        layer = src[head].foreground.dup()
        # head centre half a space (and a little) above the baseline, its right edge against the stem's right
        layer.transform(psMat.translate(-(xmax - xmin) + STEM * SRC_SS - xmin, 0.55 * SRC_SS))
        layer += polygon([(0, 0.55 * SRC_SS + 0.1 * SRC_SS), (STEM * SRC_SS, 0.55 * SRC_SS + 0.1 * SRC_SS),
                          (STEM * SRC_SS, 4.0 * SRC_SS), (0, 4.0 * SRC_SS)])
        return layer

    return draw


def build(source, family, output):
    src = fontforge.open(source)
    dst = fontforge.font()
    dst.encoding = "UnicodeBmp"  # needed before glyphs in the private use area can be made
    dst.em = EM
    dst.ascent = 800
    dst.descent = 200
    dst.fontname = family
    dst.familyname = family
    dst.fullname = family
    dst.weight = "Regular"
    dst.version = "1.0"
    dst.copyright = ("Glyphs derived from the Emmentaler font of LilyPond, copyright 1996-2017 The LilyPond "
                     "authors, licensed under the SIL Open Font License, Version 1.1 (Reserved Font Names "
                     "\"Emmentaler\" and \"Feta\"). This font is licensed under the same licence.")
    dst.appendSFNTName("English (US)", "License",
                       "This Font Software is licensed under the SIL Open Font License, Version 1.1.")
    dst.appendSFNTName("English (US)", "License URL", "https://openfontlicense.org")

    factor = SS / SRC_SS
    for byte, (parts, (rule, k), horizontal) in sorted(glyph_table(src).items()):
        layer = fontforge.layer()
        for part in parts:
            layer += part.layer(src)
        xmin, ymin, xmax, ymax = bbox(layer)
        if rule == "origin":
            dy = k * SRC_SS
        elif rule == "centre":
            dy = k * SRC_SS - (ymin + ymax) / 2
        else:  # bottom
            dy = k * SRC_SS - ymin
        dx = 0.0 if horizontal in ("native", "tempo") else -xmin
        layer.transform(psMat.compose(psMat.translate(dx, dy), psMat.scale(factor)))
        g = dst.createChar(0xF000 + byte, "brevin%02X" % byte)
        g.foreground = layer
        if len(parts) > 1 or parts[0].outline:
            g.removeOverlap()
        g.correctDirection()
        if horizontal == "native":
            g.width = int(round(src[parts[0].glyph].width * parts[0].scale * factor))
        elif horizontal == "tempo":
            g.width = int(round((STEM + 0.9) * SS))
        else:
            g.width = int(round((xmax - xmin) * factor))
    space = dst.createChar(0x20, "space")
    space.width = int(round(SS))
    dst.os2_winascent_add = False
    dst.os2_windescent_add = False
    dst.os2_winascent = 2000
    dst.os2_windescent = 1200
    dst.os2_typoascent_add = False
    dst.os2_typodescent_add = False
    dst.os2_typoascent = 800
    dst.os2_typodescent = -200
    dst.hhea_ascent_add = False
    dst.hhea_descent_add = False
    dst.hhea_ascent = 800
    dst.hhea_descent = -200
    dst.generate(output)
    return sum(1 for g in dst.glyphs() if g.unicode >= 0xF000)


def write_licence(source, output):
    """The OFL notice of the Emmentaler glyphs and the licence text, taken from Debian's copyright file."""
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    holder = "Copyright 1996-2017 The LilyPond authors (lilypond.org)"
    for i, line in enumerate(lines):
        if line.startswith("Files: mf/*"):
            for follow in lines[i + 1:i + 4]:
                if follow.startswith("Copyright:"):
                    holder = "Copyright " + follow[len("Copyright:"):].strip()
    start = lines.index("License: OFL-1.1", lines.index("License: OFL-1.1") + 1)
    text = []
    for line in lines[start + 1:]:
        if line and not line.startswith(" "):
            break
        text.append("" if line.strip() == "." else line[1:])
    with open(output, "w", encoding="utf-8") as f:
        f.write("The music fonts Brevin12 and Brevin11 are Modified Versions of the Emmentaler font:\n")
        f.write(holder + ", with Reserved Font Names \"Emmentaler\" and \"Feta\".\n\n")
        f.write("\n".join(text).rstrip() + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True)
    parser.add_argument("--family", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--licence-source")
    parser.add_argument("--licence-output")
    args = parser.parse_args()
    count = build(args.source, args.family, args.output)
    if count != 154:
        print("make_music_font: expected 154 music glyphs, made %d" % count, file=sys.stderr)
        return 1
    if args.licence_source and args.licence_output:
        write_licence(args.licence_source, args.licence_output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
