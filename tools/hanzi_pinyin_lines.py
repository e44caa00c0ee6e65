#!/usr/bin/env python3
"""Turns the kMandarin lines of a Unihan readings file (plain or .bz2) into
GBK "hanzi pinyin" lines for command 8, one line per reading; characters
and readings that GBK cannot hold are left out. Also writes the two reports
that command 8 must give for those lines, worked out from the source.
  hanzi_pinyin_lines.py [-n LIMIT] UNIHAN OUTPUT SINGLE MULTI
LIMIT keeps the first LIMIT characters. Prints the counts on standard error."""
import bz2
import sys

if sys.argv[1:2] in (["-h"], ["--help"]):
    print("usage: tools/hanzi_pinyin_lines.py [-n LIMIT] UNIHAN OUTPUT SINGLE MULTI")
    sys.exit(0)


def main():
    args = sys.argv[1:]
    limit = None
    if len(args) >= 2 and args[0] == "-n":
        limit = int(args[1])
        args = args[2:]
    if len(args) != 4:
        sys.exit(__doc__)
    src, output, single_path, multi_path = args
    opener = bz2.open if src.endswith(".bz2") else open
    chars = []  # (hanzi bytes, [reading bytes]) in file order
    seen = no_gbk_char = no_gbk_reading = 0
    with opener(src, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3 or fields[1] != "kMandarin":
                continue
            if limit is not None and seen >= limit:
                break
            seen += 1
            hanzi = chr(int(fields[0][2:], 16))
            try:
                h = hanzi.encode("gbk")
            except UnicodeEncodeError:
                no_gbk_char += 1
                continue
            readings = []
            for r in fields[2].split():
                try:
                    readings.append(r.encode("gbk"))
                except UnicodeEncodeError:
                    no_gbk_reading += 1
            if readings:
                chars.append((h, readings))
            else:
                no_gbk_char += 1
    # Readings are numbered by first occurrence in the whole file; a
    # character's readings are listed in that order, each once.
    # bytes.lower() folds ASCII letters only, as the dictionary does; a
    # reading is shown as spelled on the last line that carries it.
    pinyin_id, spelled = {}, {}
    with open(output, "wb") as out:
        for h, readings in chars:
            for r in readings:
                out.write(h + b" " + r + b"\n")
                pinyin_id.setdefault(r.lower(), len(pinyin_id))
                spelled[r.lower()] = r
    singles = multis = multi_lines = 0
    with open(single_path, "wb") as single, open(multi_path, "wb") as multi:
        for h, readings in chars:
            distinct = sorted(set(r.lower() for r in readings), key=pinyin_id.get)
            if len(distinct) == 1:
                singles += 1
                single.write(h + b"\t" + spelled[distinct[0]] + b"\n")
            else:
                multis += 1
                multi_lines += len(distinct)
                for r in distinct:
                    multi.write(h + b"\t" + spelled[r] + b"\n")
    print(f"kMandarin characters {seen}, in GBK {len(chars)}, left out {no_gbk_char} "
          f"(+{no_gbk_reading} readings); lines {sum(len(r) for _, r in chars)}; "
          f"single {singles}, multi {multis} characters / {multi_lines} lines", file=sys.stderr)


if __name__ == "__main__":
    main()
