"""Samples lookup keys with a fixed seed: words from the list and as many
non-words (two halves of random words joined, kept only when not a word)."""
import random
import sys

words_path, out_words, out_nonwords = sys.argv[1:4]
words = [w for w in open(words_path, 'rb').read().split(b'\n') if w]
known = set(words)
rng = random.Random(7)
count = 1000000
with open(out_words, 'wb') as f:
    f.write(b'\n'.join(rng.choice(words) for _ in range(count)) + b'\n')


def half(w, front):
    # Cut at a character boundary of the GBK bytes.
    cuts, p = [], 0
    while p < len(w):
        p += 2 if w[p] >= 0x80 and p + 1 < len(w) else 1
        cuts.append(p)
    k = cuts[(len(cuts) - 1) // 2] if len(cuts) > 1 else cuts[0]
    return w[:k] if front else w[k:] or w


nonwords = []
while len(nonwords) < count:
    w = half(rng.choice(words), True) + half(rng.choice(words), False)
    if w not in known:
        nonwords.append(w)
with open(out_nonwords, 'wb') as f:
    f.write(b'\n'.join(nonwords) + b'\n')
