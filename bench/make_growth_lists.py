#!/usr/bin/env python3
"""Word lists of growing size for the command-1 growth benchmark.

Usage: make_growth_lists.py DICT_GBK OUTDIR [SIZES...]
Every list is the jieba words (first token of each line, GBK, in file
order, deduplicated) plus two-word compounds of them of at most 8
characters, deduplicated and shuffled with a fixed seed, one word a line.
A size below the number of jieba words is a sample of them. The compounds
are drawn once, so a bigger list holds every word of a smaller one.
Writes OUTDIR/words.N.txt (shuffled) and OUTDIR/words.N.sorted (bytewise).
"""
import random
import sys


def chars(w):
    """Characters of a GBK byte string: a byte >= 0x80 starts a pair."""
    n = i = 0
    while i < len(w):
        i += 2 if w[i] >= 0x80 and i + 1 < len(w) else 1
        n += 1
    return n


def main():
    src, out = sys.argv[1], sys.argv[2]
    sizes = [int(s) for s in sys.argv[3:]] or [34905, 349045, 3490450]
    words, seen = [], set()
    with open(src, 'rb') as f:
        for line in f:
            tok = line.split()
            if tok and tok[0] not in seen:
                seen.add(tok[0])
                words.append(tok[0])
    base = len(words)
    rng = random.Random(20261216)
    lengths = [chars(w) for w in words]
    need = max(sizes) - base
    compounds = []
    while len(compounds) < need:
        i, j = rng.randrange(base), rng.randrange(base)
        if lengths[i] + lengths[j] > 8:
            continue
        c = words[i] + words[j]
        if c in seen:
            continue
        seen.add(c)
        compounds.append(c)
    del seen
    for n in sizes:
        if n <= base:
            lst = random.Random(n).sample(words, n)
        else:
            lst = words + compounds[:n - base]
            random.Random(n).shuffle(lst)
        with open('%s/words.%d.txt' % (out, n), 'wb') as f:
            f.write(b'\n'.join(lst) + b'\n')
        lst.sort()
        with open('%s/words.%d.sorted' % (out, n), 'wb') as f:
            f.write(b'\n'.join(lst) + b'\n')
        print('words.%d.txt: %d words' % (n, len(lst)), file=sys.stderr)


if __name__ == '__main__':
    main()
