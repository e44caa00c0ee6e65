#!/usr/bin/env python3
"""Prints a UTF-8 text as a C string literal of its GBK bytes.

Used to write the Windows side of NATIVE_TEXT(utf8, gbk) pairs:
    tools/gbk_literal.py 'Usage:命令行格式：1 ...\n'
A backslash-n in the argument stands for a line feed.
"""
import string
import sys

if sys.argv[1:2] in (["-h"], ["--help"]):
    print("usage: tools/gbk_literal.py TEXT...  (prints each UTF-8 TEXT as a C literal of its GBK bytes)")
    sys.exit(0)


def literal(text: str) -> str:
    data = text.replace("\\n", "\n").encode("gbk")
    out, prev_hex = [], False
    for b in data:
        c = chr(b)
        if b == 10:
            out.append("\\n"); prev_hex = False
        elif 32 <= b < 127 and c not in '"\\':
            if prev_hex and c in string.hexdigits:
                out.append('" "')  # end the hex escape before a hex digit
            out.append(c); prev_hex = False
        else:
            out.append("\\x%02X" % b); prev_hex = True
    return '"' + "".join(out) + '"'


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(literal(arg))
