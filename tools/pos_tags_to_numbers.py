#!/usr/bin/env python3
"""Turns "word freq tag" lines (tag letters) into "word tag freq" lines with
numeric tags, the input of lexforge command 5.

    tools/pos_tags_to_numbers.py dict.gbk.txt > pos.gbk.txt
    tools/pos_tags_to_numbers.py --tag-names tags.txt dict.gbk.txt > pos.gbk.txt

Bytes pass through unchanged (any encoding). Tags of the fixed table below
keep their numbers between runs; other tags get 200, 201, ... in order of
first appearance, listed on standard error. A line without a tag gets 0.
With --tag-names FILE the table of every number given ("NUMBER NAME" lines,
the fixed ones and those of this run) is written to FILE, so that
lexinspect segment --tag-names and Dictionary.cut_tagged show names again.
"""
import sys

if sys.argv[1:2] in (["-h"], ["--help"]):
    print("usage: tools/pos_tags_to_numbers.py [--tag-names FILE] DICT.txt > POS.txt"
          "  (letter tags to numbers for command 5)")
    sys.exit(0)

# Our own numbering of the usual letter tags; 0 means "no tag".
TAGS = [
    "n", "nr", "nr1", "nr2", "nrj", "nrf", "nrfg", "nrt", "ns", "nsf", "nt", "nz", "nl", "ng",
    "t", "tg", "s", "f", "v", "vd", "vn", "vshi", "vyou", "vf", "vx", "vi", "vl", "vg", "vq",
    "a", "ad", "an", "ag", "al", "b", "bl", "z", "zg", "r", "rr", "rz", "rzt", "rzs", "rzv",
    "ry", "ryt", "rys", "ryv", "rg", "m", "mq", "mg", "q", "qv", "qt", "d", "df", "dg", "p",
    "pba", "pbei", "c", "cc", "u", "uzhe", "ule", "uguo", "ude1", "ude2", "ude3", "usuo",
    "udeng", "uyy", "udh", "uls", "uzhi", "ulian", "uz", "uv", "ul", "uj", "ug", "ud", "e",
    "y", "o", "h", "k", "x", "xx", "xu", "w", "i", "l", "j", "g",
]
NUMBERS = {t.encode(): i + 1 for i, t in enumerate(TAGS)}


def main() -> int:
    args = sys.argv[1:]
    names_path = None
    if len(args) == 3 and args[0] == "--tag-names":
        names_path, args = args[1], args[2:]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    extra = {}
    out = sys.stdout.buffer
    with open(args[0], "rb") as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            freq = fields[1] if len(fields) > 1 else b"0"
            tag = fields[2] if len(fields) > 2 else None
            if tag is None:
                number = 0
            elif tag in NUMBERS:
                number = NUMBERS[tag]
            else:
                if tag not in extra:
                    extra[tag] = 200 + len(extra)
                    print("tag %s -> %d" % (tag.decode("latin-1"), extra[tag]), file=sys.stderr)
                number = extra[tag]
            out.write(fields[0] + b" %d " % number + freq + b"\n")
    if names_path is not None:
        # A tag past 255 shares its low byte with another; the first keeps the name.
        table = {}
        for tag, number in list(NUMBERS.items()) + list(extra.items()):
            table.setdefault(number & 0xFF, tag)
        with open(names_path, "wb") as names:
            for number in sorted(table):
                names.write(b"%d " % number + table[number] + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
