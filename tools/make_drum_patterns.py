#!/usr/bin/env python3
"""Writes the built-in drum patterns (".nvd" files) and their resource list.

Each name gets a groove of its own, made from what the name says (metre, length, feel, instruments) and a seed
taken from the name, so that the files are the same at every build. "Click 4_4" is the plain metronome click.

    make_drum_patterns.py --out DIR      writes DIR/drum_patterns/*.nvd and DIR/drum_patterns.qrc
    make_drum_patterns.py --names        prints the names, one a line
"""
import argparse
import hashlib
import os
import random
import struct
from xml.sax.saxutils import escape

NAMES = [
    "12 Bar w 16ths", "12 Bar w closeout", "2-Step", "3 And 4 And", "4 Bar w 4ths #1", "4 Bar w 4ths #2",
    "50 Ways", "6 Bar w 8ths", "8 Bar Shuffle", "Ballad", "Ballad Basic", "Ballad groove #1", "Ballad groove #2",
    "Ballad groove #3", "Ballad groove #4", "Ballad Intro", "Ballad power groove", "Ballad Salad", "Bassa Nova 1",
    "Batucada Samba", "Blues #1", "Blues #2", "Carnivale!", "Chunka", "Click 2_4", "Click 2_4 with divisi",
    "Click 3_4", "Click 3_4 with divisi", "Click 4_4", "Click 4_4 with divisi", "Click 4_4 with downbeat",
    "Click 6_8 (in 2)", "Conga Songo", "Cool Ride", "Country Shuffle", "Country Two And", "Cuica Samba", "Disco 12",
    "Disco Down", "Dotted Ride", "Double Metal", "Double Time", "Down Town", "Drivin' Groove", "Easy Swing",
    "Eighth Triplets", "Five on the Floor", "Four And", "Foxy Trot", "Funk 'n Drive", "Half Time Funk",
    "Hard Rockin 16ths", "HiHat Ka-Chunk", "HipHop", "Intro #1", "Intro #2", "Intro #3", "Jazz Waltz", "Jazzy Ride",
    "Laid Back", "Laid Back Country", "Mambo", "Mo' Town Yo' Town", "Moving Triple", "New Country Beat",
    "New Skiffle", "Offbeat Cymbal", "One And Ah", "One Two 3", "Push Feel", "Quad Time", "Quarter Cows",
    "Quarter Triplets", "Ride Swing", "Ride with claps", "Ride with claps and closeout", "Rock Fill #1",
    "Rock Fill #2", "Simple Shuffle", "Skiffle", "Steady", "Steppin' Out", "Straight 16ths", "Straight 2 and 4",
    "Straight 3", "Straight 8ths", "Straight Country", "Straight four", "Straight Shuffle", "Straight Swing",
    "Straightahead", "Super Funk", "Sweet 16 Cha-cha", "Swing", "Swingin Hat", "Swingin'", "Take Three",
    "Three And", "Train brush", "Triple 2and3", "Triple Hi Hat", "Triple Snare", "Two Four", "Walzin'",
]

# General MIDI percussion keys.
KICK, SIDE, SNARE, CLAP, SNARE2, CLOSED, PEDAL, OPEN, CRASH, RIDE, COWBELL = 36, 37, 38, 39, 40, 42, 44, 46, 49, 51, 56
CONGA_HI, CONGA_LO, CABASA, MARACAS, CLAVES, WOOD_LO, CUICA = 62, 64, 69, 70, 75, 77, 79
# The pattern with the most strokes holds exactly this many.
LARGEST = 494
LARGEST_NAME = "Hard Rockin 16ths"

STYLES = [  # first keyword found wins; index into the style names
    ("Click", 0), ("Ballad", 1), ("Country", 11), ("Skiffle", 2), ("Blues", 4), ("Disco", 6), ("HipHop", 18),
    ("Funk", 5), ("Samba", 9), ("Bassa", 9), ("Mambo", 9), ("Conga", 9), ("Cha-cha", 9), ("Carnivale", 10),
    ("Waltz", 23), ("Walzin", 23), ("Jazz", 8), ("Swing", 16), ("Shuffle", 3), ("Foxy", 13), ("Ride", 17),
    ("2-Step", 19), ("Metal", 0), ("Rock", 0),
]


def metre(name):
    """Beats per measure and measures of the pattern."""
    beats = 4
    if "3_4" in name or any(w in name for w in ("Waltz", "Walzin", "Three", "Triple", "Straight 3", "One Two 3")):
        beats = 3
    if "2_4" in name or name in ("2-Step", "Two Four"):
        beats = 2
    if "6_8" in name:
        beats = 6
    if name in ("Disco 12", "Eighth Triplets"):
        beats = 12
    if name == "Five on the Floor":
        beats = 5
    measures = 1
    for count in (12, 8, 6, 4):
        if name.startswith("%d Bar" % count):
            measures = count
    if name == LARGEST_NAME:
        measures = 16
    elif "groove" in name or "Intro" in name or "Fill" in name:
        measures = 2
    elif name.startswith("Click"):
        measures = 1
    elif measures == 1 and seed_of(name) % 3 == 0:
        measures = 2
    return beats, measures


def seed_of(name):
    return int.from_bytes(hashlib.sha256(name.encode()).digest()[:4], "little")


def style_of(name):
    for word, style in STYLES:
        if word in name:
            return style
    return 0


def click(name, beats):
    strokes = []
    for beat in range(beats):
        velocity = 110 if beat == 0 and ("downbeat" in name or "divisi" in name) else 85
        strokes.append((0, beat, 0, WOOD_LO, 1000, velocity))
        if "divisi" in name:
            strokes.append((0, beat, 500, WOOD_LO, 500, 60))
    if "6_8" in name:  # in two: the dotted quarters are stressed
        strokes = [(0, b, 0, WOOD_LO, 1000, 110 if b % 3 == 0 else 70) for b in range(beats)]
    return strokes


def groove(name, beats, measures, rng):
    swing = any(w in name for w in ("Swing", "Shuffle", "Skiffle", "Triplet", "Triple", "Jazz", "Blues"))
    sixteenths = "16" in name or "Funk" in name or "Double" in name
    latin = style_of(name) in (9, 10)
    sub = [0, 666] if swing else ([0, 250, 500, 750] if sixteenths else [0, 500])
    cymbal = RIDE if ("Ride" in name or "Jazz" in name or "Cool" in name) else CLOSED
    strokes = []
    for m in range(measures):
        for beat in range(beats):
            for off in sub:
                velocity = 90 if off == 0 else 60 + rng.randrange(20)
                length = 1000 // len(sub)
                strokes.append((m, beat, off, cymbal, length, velocity))
            if latin:
                strokes.append((m, beat, 500, rng.choice((CONGA_HI, CONGA_LO, CABASA, MARACAS, CLAVES)), 250,
                                70 + rng.randrange(30)))
                if "Cuica" in name and beat % 2:
                    strokes.append((m, beat, 250, CUICA, 250, 80))
                if "Cows" in name:
                    strokes.append((m, beat, 0, COWBELL, 500, 90))
            elif "Cows" in name:
                strokes.append((m, beat, 0, COWBELL, 500, 90))
            strong = beat == 0 or (beats >= 4 and beat == beats // 2) or "Floor" in name or "Disco" in name
            if strong:
                strokes.append((m, beat, 0, KICK, 500, 100 + rng.randrange(20)))
            elif rng.random() < 0.25:
                strokes.append((m, beat, 500, KICK, 250, 80))
            back = beat % 2 == 1 if beats % 2 == 0 else beat == beats - 1
            if "Half Time" in name:
                back = beat == beats // 2
            if back:
                key = CLAP if "claps" in name else (SIDE if "Ballad" in name or "brush" in name else SNARE)
                strokes.append((m, beat, 0, key, 500, 95 + rng.randrange(20)))
        if m == measures - 1 and ("closeout" in name or "Fill" in name or "Intro" in name):
            for off in (0, 250, 500, 750):
                strokes.append((m, beats - 1, off, SNARE2, 250, 100))
            strokes.append((m, 0, 0, CRASH, 1000, 110))
    return strokes


def pattern(name):
    beats, measures = metre(name)
    rng = random.Random(seed_of(name))
    strokes = click(name, beats) if name.startswith("Click") else groove(name, beats, measures, rng)
    if name == LARGEST_NAME:
        # Ghost notes on the snare fill it up to the largest count, in time order with the rest.
        while len(strokes) < LARGEST:
            strokes.append((rng.randrange(measures), rng.randrange(beats), rng.choice((250, 750)), SNARE, 125,
                            30 + rng.randrange(20)))
        strokes = strokes[:LARGEST]
    strokes.sort(key=lambda s: (s[0], s[1], s[2]))
    assert len(strokes) <= LARGEST, name
    return style_of(name), beats, measures, strokes


def encode(style, beats, measures, strokes):
    data = b"NVDP" + struct.pack("<HBHHI", 1, style, beats, measures, len(strokes))
    for stroke in strokes:
        data += struct.pack("<HBHBHB", *stroke)
    return data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--names", action="store_true")
    args = parser.parse_args()
    if args.names:
        print("\n".join(NAMES))
        return
    folder = os.path.join(args.out, "drum_patterns")
    os.makedirs(folder, exist_ok=True)
    entries = []
    for name in NAMES:
        data = encode(*pattern(name))
        path = os.path.join(folder, name + ".nvd")
        with open(path, "wb") as f:
            f.write(data)
        entries.append('        <file alias="%s.nvd">drum_patterns/%s.nvd</file>' % (escape(name), escape(name)))
    qrc = '<!DOCTYPE RCC>\n<RCC version="1.0">\n    <qresource prefix="/drum_patterns">\n%s\n    </qresource>\n</RCC>\n'
    with open(os.path.join(args.out, "drum_patterns.qrc"), "w") as f:
        f.write(qrc % "\n".join(entries))


if __name__ == "__main__":
    main()
