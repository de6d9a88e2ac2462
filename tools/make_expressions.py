#!/usr/bin/env python3
"""Writes the expression glossary ":/expressions.mdt" from our term list tools/expressions.txt.

The term list is UTF-8 and is written as it stands, one entry a line ended by a line feed, in Latin-1 (the
encoding the glossary reader expects). The script refuses a list the reader would misread: a character outside
Latin-1, a line longer than the reader takes, or sections out of their order.
"""
import argparse
import sys

SECTIONS = ["@Italian", "@German", "@French", "@English"]
# The reader takes at most 1,023 bytes of a line after turning it into UTF-8.
MAX_LINE_BYTES = 1023


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    with open(args.list, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()

    headers = [line for line in lines if line.startswith("@")]
    if headers != SECTIONS:
        sys.exit(f"make_expressions: the sections must be {SECTIONS}, found {headers}")
    counts = {}
    section = None
    for number, line in enumerate(lines, 1):
        if len(line.encode("utf-8")) > MAX_LINE_BYTES:
            sys.exit(f"make_expressions: line {number} is longer than {MAX_LINE_BYTES} bytes")
        if line.startswith("@"):
            section = line
        elif len(line.strip()) >= 4:
            counts[section] = counts.get(section, 0) + 1

    try:
        data = "".join(line + "\n" for line in lines).encode("latin-1")
    except UnicodeEncodeError as error:
        sys.exit(f"make_expressions: not Latin-1: {error}")
    with open(args.out, "wb") as f:
        f.write(data)
    print("make_expressions: %d lines, %d bytes, %s" % (len(lines), len(data),
                                                         ", ".join(f"{s[1:]} {counts.get(s, 0)}" for s in SECTIONS)))


if __name__ == "__main__":
    main()
