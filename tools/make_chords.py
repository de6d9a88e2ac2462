#!/usr/bin/env python3
"""Writes the built-in guitar chord library, a "glib" file of version 3.

The fingerings are worked out here for standard tuning: for every root (the naturals, then the sharps, then the
flats) and every chord kind of KINDS the lowest playable shape on the neck, marked as its label's primary
fretboard; the commonest kinds get a second shape higher up, and a few slash chords close the list. A shape keeps
to a stretch of four frets, starts on its bass note, sounds every tone the kind needs (the fifth, and the ninth of
an eleventh or thirteenth, may go) and needs at most four fingers, a barre counted as one.

    make_chords.py --out FILE      writes the library
    make_chords.py --list          prints the chords, one a line
"""
import argparse
import itertools
import struct
import sys

COUNT = 757
TUNING = [40, 45, 50, 55, 59, 64]  # E A D G B E, lowest string first
LETTERS = {"C": 1, "D": 2, "E": 3, "F": 4, "G": 5, "A": 6, "B": 7}
NATURAL_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
SHARP, FLAT = 0x40, 0x80

ROOTS = ([(letter, 0) for letter in "CDEFGAB"] + [(letter, SHARP) for letter in "CDFGA"] +
         [(letter, FLAT) for letter in "DEGAB"])

# (tonality, extension, augmentation, intervals above the root, tones that may be left out)
KINDS = [
    ("", "", "", [0, 4, 7], []),
    ("min", "", "", [0, 3, 7], []),
    ("", "7", "", [0, 4, 7, 10], [7]),
    ("maj", "7", "", [0, 4, 7, 11], [7]),
    ("min", "7", "", [0, 3, 7, 10], [7]),
    ("dim", "", "", [0, 3, 6], []),
    ("aug", "", "", [0, 4, 8], []),
    ("", "6", "", [0, 4, 7, 9], [7]),
    ("min", "6", "", [0, 3, 7, 9], [7]),
    ("", "9", "", [0, 4, 7, 10, 14], [7]),
    ("maj", "9", "", [0, 4, 7, 11, 14], [7]),
    ("min", "9", "", [0, 3, 7, 10, 14], [7]),
    ("", "11", "", [0, 7, 10, 14, 17], [7, 14]),
    ("min", "11", "", [0, 3, 7, 10, 14, 17], [7, 14]),
    ("", "13", "", [0, 4, 7, 10, 14, 21], [7, 14]),
    ("min", "13", "", [0, 3, 7, 10, 14, 21], [7, 14]),
    ("maj", "13", "", [0, 4, 7, 11, 14, 21], [7, 14]),
    ("", "", "sus", [0, 5, 7], []),
    ("", "7", "sus", [0, 5, 7, 10], [7]),
    ("", "9", "sus", [0, 5, 7, 10, 14], [7]),
    ("", "", "(add9)", [0, 4, 7, 14], [7]),
    ("min", "", "(add9)", [0, 3, 7, 14], [7]),
    ("", "6", "(add9)", [0, 4, 7, 9, 14], [7]),
    ("min", "6", "(add9)", [0, 3, 7, 9, 14], [7]),
    ("", "7", "(b5)", [0, 4, 6, 10], []),
    ("min", "7", "(b5)", [0, 3, 6, 10], []),
    ("", "7", "(#5)", [0, 4, 8, 10], []),
    ("maj", "7", "(#5)", [0, 4, 8, 11], []),
    ("", "7", "(b9)", [0, 4, 7, 10, 13], [7]),
    ("", "7", "+9", [0, 4, 7, 10, 15], [7]),
    ("min", "7", "(b9)", [0, 3, 7, 10, 13], [7]),
    ("", "9", "(b5)", [0, 4, 6, 10, 14], []),
    ("", "9", "(#5)", [0, 4, 8, 10, 14], []),
    ("", "9", "+11", [0, 4, 7, 10, 14, 18], [7, 14]),
    ("maj", "7", "+11", [0, 4, 7, 11, 18], [7]),
    ("", "13", "(b9)", [0, 4, 7, 10, 13, 21], [7]),
    ("", "7", "(add13)", [0, 4, 7, 10, 21], [7]),
    ("dim", "7", "", [0, 3, 6, 9], []),
    ("min", "", "(maj7)", [0, 3, 7, 11], [7]),
    ("", "", "-5", [0, 4, 6], []),
    ("", "5", "", [0, 7], []),
]
# Kinds that get a second shape further up the neck.
SECOND_SHAPES = [0, 1, 2]
# (root, bass, tonality) of the slash chords.
SLASH = [(("C", 0), ("E", 0), ""), (("C", 0), ("G", 0), ""), (("D", 0), ("F", SHARP), ""), (("G", 0), ("B", 0), ""),
         (("A", 0), ("C", SHARP), ""), (("F", 0), ("C", 0), ""), (("A", 0), ("G", 0), "min"),
         (("E", 0), ("G", SHARP), ""), (("D", 0), ("A", 0), "")]


def pitch_class(note):
    letter, accidental = note
    shift = 1 if accidental == SHARP else -1 if accidental == FLAT else 0
    return (NATURAL_PC[letter] + shift) % 12


def note_byte(note):
    letter, accidental = note
    return LETTERS[letter] | accidental


def fingers(frets, barre):
    used = [f for f in frets if f is not None and f > 0]
    return len(used) - (barre[2] - barre[1] if barre else 0)


def find_barre(frets):
    """(fret, first string, last string) when the lowest fret is held by one finger across the strings."""
    fretted = [f for f in frets if f is not None and f > 0]
    if len(fretted) < 4:
        return None
    low = min(fretted)
    on = [s for s, f in enumerate(frets) if f == low]
    if len(on) < 2:
        return None
    first, last = on[0], on[-1]
    if any(frets[s] is None or frets[s] < low for s in range(first, last + 1)):
        return None
    return (low, first, last)


def shape(root_pc, bass_pc, intervals, optional, lowest_fret, highest_start):
    """The best shape whose fretted notes start at lowest_fret or above, or None."""
    tones = {(root_pc + i) % 12 for i in intervals}
    needed = {(root_pc + i) % 12 for i in intervals if i not in optional}
    best = None
    for start in range(lowest_fret, highest_start + 1):
        window = range(max(start, 1), start + 4)
        options = []
        for open_pitch in TUNING:
            choice = [None]
            if start <= 1 and (open_pitch % 12) in tones:
                choice.append(0)
            choice += [f for f in window if (open_pitch + f) % 12 in tones]
            options.append(choice)
        for frets in itertools.product(*options):
            sounding = [s for s, f in enumerate(frets) if f is not None]
            if len(sounding) < 3 or (TUNING[sounding[0]] + frets[sounding[0]]) % 12 != bass_pc:
                continue
            # No muted string between sounding ones.
            if sounding[-1] - sounding[0] + 1 != len(sounding):
                continue
            notes = {(TUNING[s] + frets[s]) % 12 for s in sounding}
            if not needed <= notes:
                continue
            fretted = [frets[s] for s in sounding if frets[s] > 0]
            if fretted and max(fretted) - min(fretted) > 3:
                continue
            barre = find_barre(frets)
            if fingers(frets, barre) > 4:
                continue
            score = (len(notes), len(sounding), -len(fretted), -(barre is not None))
            if best is None or score > best[0]:
                best = (score, start, frets, barre)
        if best is not None:
            return best[1:]
    return None


def record(root, bass, kind, frets_start):
    tonality, extension, augmentation = kind
    start, frets, barre = frets_start
    fretted = [f for f in frets if f is not None and f > 0]
    low = min(fretted) if fretted else 1
    # Shapes reaching no higher than the fourth fret are drawn from the nut.
    first = 1 if max(fretted, default=0) <= 4 else low
    words = []
    for s, f in enumerate(frets):
        if f is None:
            words.append(0x20)
        elif f == 0:
            words.append(0x10)
        else:
            words.append(0x10 | (f - first + 1))
    if barre:
        fret, a, b = barre
        words[a] |= 0x80 | ((fret - first + 1) << 8) | (b << 12)
    words += [0] * (16 - len(words))
    data = struct.pack("<BB4s6s10sBB16H", root, bass, tonality.encode(), extension.encode(),
                       augmentation.encode(), 0x65, first, *words)
    assert len(data) == 56
    return data


def chords():
    out = []
    for root in ROOTS:
        rpc = pitch_class(root)
        for index, (tonality, extension, augmentation, intervals, optional) in enumerate(KINDS):
            first = shape(rpc, rpc, intervals, optional, 0, 12)
            if first is None:
                sys.exit("no shape for %s %s%s%s" % (root, tonality, extension, augmentation))
            kind = (tonality, extension, augmentation)
            out.append((note_byte(root), 0, kind, first, True))
            if index in SECOND_SHAPES:
                lowest = max(f for f in first[1] if f is not None) + 1
                second = shape(rpc, rpc, intervals, optional, lowest, 14)
                if second is None:
                    sys.exit("no second shape for %s" % (root,))
                out.append((note_byte(root), 0, kind, second, False))
    for root, bass, tonality in SLASH:
        intervals = [0, 3, 7] if tonality == "min" else [0, 4, 7]
        found = shape(pitch_class(root), pitch_class(bass), intervals + [(pitch_class(bass) - pitch_class(root)) % 12],
                      [], 0, 12)
        if found is None:
            sys.exit("no shape for the slash chord %s/%s" % (root, bass))
        out.append((note_byte(root), note_byte(bass), (tonality, "", ""), found, True))
    return out


def library():
    entries = chords()
    if len(entries) != COUNT:
        sys.exit("%d chords, not %d" % (len(entries), COUNT))
    body = b""
    for root, bass, kind, found, primary in entries:
        data = bytearray(record(root, bass, kind, found))
        if primary:
            data[23] |= 0x80
        body += bytes(data)
    return b"glib" + struct.pack("<Ii", 3, len(entries)) + body


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    if args.list:
        for root, bass, kind, found, primary in chords():
            print(root, bass, kind, found, primary)
        return
    data = library()
    with open(args.out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
