#!/usr/bin/env python3
"""Writes the built-in tablature tunings, a text file of records "stored-name count pitch...".

Each record is one line ended by a carriage return, and one more carriage return closes the file; a stored name
writes every blank of its display name as '_'. String 1, the first pitch, is the highest string.

    make_tab_templates.py --out FILE
"""
import argparse

TUNINGS = [
    ("C6_6-string_lap", [76, 72, 67, 64, 60, 57]),
    ("C6_8-string_lap", [79, 76, 72, 69, 67, 64, 60, 57]),
    ("C6/Am7_6-string_lap", [76, 72, 69, 67, 52, 48]),
    ("C6/Am7_8-string_lap", [76, 72, 69, 67, 52, 48, 45, 43]),
    ("DADGAD", [74, 69, 67, 62, 57, 50]),
    ('Dobro_"G"_6-string', [74, 71, 67, 62, 59, 50]),
    ('Drop_"D"_6-string', [76, 71, 67, 62, 57, 50]),
    ('Hawaiian_"A"_6-string', [76, 73, 69, 64, 57, 52]),
    ('Open_"A"_6-string', [76, 73, 69, 64, 49, 45]),
    ('Open_"D"_6-string', [74, 69, 66, 62, 57, 50]),
    ('Open_"E"_6-string', [76, 71, 68, 64, 59, 52]),
    ('Open_"G"_6-string', [74, 71, 67, 62, 55, 50]),
    ("Pedal_Steel_C6", [79, 76, 72, 69, 67, 64, 60, 57, 53, 48]),
    ("Pedal_Steel_E9", [78, 75, 80, 76, 71, 68, 66, 64, 62, 59]),
    ("Standard_6-string", [76, 71, 67, 62, 57, 52]),
    ('Wahine_"F"_6-string', [76, 72, 67, 60, 53, 48]),
]


def render():
    lines = [" ".join([name, str(len(pitches))] + [str(p) for p in pitches]) for name, pitches in TUNINGS]
    return ("\r".join(lines) + "\r\r").encode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.out, "wb") as f:
        f.write(render())


if __name__ == "__main__":
    main()
