#!/usr/bin/python3
"""Dictionary.segment_offsets(bytes) beside the C++ walk it wraps, interleaved.

  python_offsets.py LEXFORGE_BENCH DATA_DIR ROUNDS [MODULE_DIR ...]

Each round runs lexforge_bench's BM_Segment_Mode1 (median CPU time of 3
repetitions: MaxMatchSegment of corpus.gbk over mode1.pdat) and then,
for each lexforge module directory given (the current build and, say, a
former one), segment_offsets on the same bytes and dictionary (median CPU
time of 3 calls, one process per module). Prints the medians over the rounds
and the ratio of speeds (offsets / walk); the machine's load before and after.
"""
import os
import statistics
import subprocess
import sys

bench, data, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
modules = sys.argv[4:] or [None]
probe = r"""
import sys, time, statistics
import lexforge
d = lexforge.Dictionary.load(sys.argv[1] + "/mode1.pdat")
raw = open(sys.argv[1] + "/corpus.gbk", "rb").read()
times = []
for _ in range(3):
    start = time.process_time()
    ends = d.segment_offsets(raw)
    times.append(time.process_time() - start)
print(statistics.median(times) * 1000, len(ends))
"""


def walk_ms():
    out = subprocess.run([bench, "--benchmark_filter=BM_Segment_Mode1$", "--benchmark_repetitions=3",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=csv"],
                         env=dict(os.environ, LEXFORGE_BENCH_DATA=data), capture_output=True, text=True).stdout
    return next(float(l.split(",")[3]) for l in out.splitlines() if "_median" in l)


def offsets_ms(module):
    env = dict(os.environ)
    if module:
        env["PYTHONPATH"] = module
    out = subprocess.run([sys.executable, "-c", probe, data], env=env, capture_output=True, text=True, check=True)
    return float(out.stdout.split()[0])


print("load before:", os.getloadavg())
walk, ours = [], {m: [] for m in modules}
for _ in range(rounds):
    walk.append(walk_ms())
    for m in modules:
        ours[m].append(offsets_ms(m))
print("load after:", os.getloadavg())
mb = os.path.getsize(os.path.join(data, "corpus.gbk")) / 1e6
w = statistics.median(walk)
print(f"| C++ walk (BM_Segment_Mode1) | {mb / w * 1000:.1f} MB/s | rounds {walk} ms |")
for m in modules:
    o = statistics.median(ours[m])
    print(f"| segment_offsets ({m or 'default'}) | {mb / o * 1000:.1f} MB/s | {w / o:.2f}x | rounds {ours[m]} ms |")
