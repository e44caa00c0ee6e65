#!/usr/bin/env python3
"""Writes a test text made of random sources of a GBK pair file: LINES lines
of 1 to 8 entries each, joined without separators, in GBK and in UTF-8.
With --mixed, blanks, tabs, ASCII words and punctuation are put between
some entries and in front of some lines.
  strtran_text.py [--mixed] PAIRS LINES SEED OUT_GBK OUT_UTF8"""
import random
import sys

if sys.argv[1:2] in (["-h"], ["--help"]):
    print("usage: tools/strtran_text.py [--mixed] PAIRS LINES SEED OUT_GBK OUT_UTF8")
    sys.exit(0)


def main():
    args = sys.argv[1:]
    mixed = bool(args) and args[0] == "--mixed"
    if mixed:
        args = args[1:]
    if len(args) != 5:
        sys.exit(__doc__)
    pairs, lines, seed, out_gbk, out_utf8 = args
    extras = [b" ", b"\t", b"abc", b"Text 42", "\uff0c".encode("gbk"), "\u3002".encode("gbk")]
    with open(pairs, "rb") as f:
        sources = [line.split(b" ", 1)[0] for line in f if line.strip()]
    rng = random.Random(int(seed))
    with open(out_gbk, "wb") as g, open(out_utf8, "wb") as u:
        for _ in range(int(lines)):
            parts = []
            if mixed and rng.random() < 0.2:
                parts.append(rng.choice([b" ", b"\t", b"  "]))
            for _ in range(rng.randint(1, 8)):
                parts.append(rng.choice(sources))
                if mixed and rng.random() < 0.3:
                    parts.append(rng.choice(extras))
            line = b"".join(parts) + b"\n"
            g.write(line)
            u.write(line.decode("gbk").encode("utf-8"))


if __name__ == "__main__":
    main()
