#!/usr/bin/python3
"""Dictionary.segment from Python beside jieba.cut (HMM off) on one GBK text.

  python_segment.py WORDLIST.gbk.txt MODE1.pdat TEXT.gbk RUNS

Rounds are interleaved (ours, then jieba, in every round); the figures are
medians of CPU time (the process runs alone on its thread), in MB/s of the
GBK text. Prints markdown table rows.
"""
import statistics
import sys
import time

import jieba
import lexforge

words_path, pdat_path, text_path, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
raw = open(text_path, "rb").read()
text = raw.decode("gbk", "replace")
mode1 = lexforge.Dictionary.load(pdat_path)
# build() from the first tokens: from_word_list would print its progress.
with open(words_path, "rb") as f:
    mode0 = lexforge.Dictionary.build((line.split()[0] for line in f if line.split()), mode=lexforge.DOUBLE_BYTE)
jieba.setLogLevel(60)
jieba.initialize()

cases = {
    "Dictionary.segment(bytes), mode 1 (command 1's .pdat)": lambda: mode1.segment(raw),
    "Dictionary.segment_offsets(bytes), mode 1": lambda: mode1.segment_offsets(raw),
    "Dictionary.segment(str), mode 1": lambda: mode1.segment(text),
    "Dictionary.segment(str), mode 0": lambda: mode0.segment(text),
    "jieba.lcut(str, HMM=False)": lambda: jieba.lcut(text, HMM=False),
}
times = {name: [] for name in cases}
tokens = {}
for _ in range(runs):
    for name, call in cases.items():
        start = time.process_time()
        tokens[name] = len(call())
        times[name].append(time.process_time() - start)

mb = len(raw) / 1e6
anchor = mb / statistics.median(times["jieba.lcut(str, HMM=False)"])
for name in cases:
    speed = mb / statistics.median(times[name])
    ratio = f"{speed / anchor:.1f}x" if not name.startswith("jieba") else ""
    print(f"| {name} | {speed:.1f} MB/s | {tokens[name]:,} tokens | {ratio} |")
