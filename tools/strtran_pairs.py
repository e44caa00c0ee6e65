#!/usr/bin/env python3
"""Turns conversion tables of "source<TAB>target [more candidates]" lines
(UTF-8, as opencc_dict writes them) into a GBK pair file for command 9:
"source target" per line, first candidate only. An entry whose source or
target GBK cannot hold is left out whole (dropping single characters would
make a different, wrong entry).
  strtran_pairs.py OUTPUT TABLE...
Prints the counts on standard error."""
import sys

if sys.argv[1:2] in (["-h"], ["--help"]):
    print("usage: tools/strtran_pairs.py OUTPUT TABLE...  (opencc text tables to a GBK pair file for command 9)")
    sys.exit(0)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    read = written = dropped = 0
    with open(sys.argv[1], "wb") as out:
        for name in sys.argv[2:]:
            with open(name, encoding="utf-8") as f:
                for line in f:
                    line = line.rstrip("\r\n")
                    if not line.strip():
                        continue
                    read += 1
                    source, _, rest = line.partition("\t")
                    target = rest.split(" ")[0] if rest else ""
                    if not source or not target or any(c.isspace() for c in source + target):
                        dropped += 1
                        continue
                    try:
                        out.write(source.encode("gbk") + b" " + target.encode("gbk") + b"\n")
                        written += 1
                    except UnicodeEncodeError:
                        dropped += 1
    print(f"entries {read}, written {written}, dropped (not GBK) {dropped}", file=sys.stderr)


if __name__ == "__main__":
    main()
