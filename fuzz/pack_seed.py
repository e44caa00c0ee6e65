#!/usr/bin/env python3
"""Packs a .pdat file and a text into the input form of fuzz_pdat_load:

    fuzz/pack_seed.py FLAGS FILE.pdat TEXTFILE > seed

flags (one byte), u16 text length, text, u16 K and K code table entries
(u16 code, i32 index) for the codes the table holds, then the rest of the
file behind the code table. Little-endian throughout.
"""
import struct
import sys


def pack(flags: int, pdat: bytes, text: bytes) -> bytes:
    table = pdat[:65536 * 4]
    entries = []
    for code in range(65536):
        (index,) = struct.unpack_from("<i", table, code * 4)
        if index != -1:
            entries.append(struct.pack("<Hi", code, index))
    text = text[:65535]
    return (bytes([flags]) + struct.pack("<H", len(text)) + text + struct.pack("<H", len(entries)) +
            b"".join(entries) + pdat[65536 * 4:])


if __name__ == "__main__":
    flags, pdat_path, text_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(pdat_path, "rb") as f:
        pdat = f.read()
    with open(text_path, "rb") as f:
        text = f.read()
    sys.stdout.buffer.write(pack(flags, pdat, text))
