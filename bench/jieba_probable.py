#!/usr/bin/python3
"""The most probable path beside jieba.lcut(HMM=False), side by side in one run.

    bench/jieba_probable.py [--build DIR] [--every N] [--rounds R] [TEXT...]

Resources are built from python3-jieba's dict.txt as
tools/check_jieba_probable.py builds them; the text is every N-th maximal Han
run (U+4E00-U+9FD5) of TEXT (default: fortunes-zh and manpages-zh), the same
runs for every contender. Rounds are interleaved; figures are medians of CPU
time, in MB/s of the runs' GBK bytes:
  - C++ walk: ProbablePath::Cut on each run (bench/probable_walk, loading
    left out);
  - lexinspect segment --unigram --encoding gbk over the runs, one per line,
    less the same process on an empty input (loading);
  - Python call on the whole text (the runs one per line, as str) and per
    run: Dictionary.cut(text, unigram, characters=True);
  - jieba.lcut(text, HMM=False), the same two ways.
Needs python3-jieba and the Python module of the build (PYTHONPATH is set).
"""
import argparse
import os
import pathlib
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tools"))
import check_jieba_probable as check  # noqa: E402


def child_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def walk_cpu(cmd):
    return float(subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout.split()[0])


def lexinspect_cpu(cmd, data):
    before = child_cpu()
    subprocess.run(cmd, input=data, stdout=subprocess.DEVNULL, check=True)
    return child_cpu() - before


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--every", type=int, default=8)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("texts", nargs="*")
    args = ap.parse_args()
    sys.path.insert(0, str(pathlib.Path(args.build) / "python"))
    import jieba
    import lexforge
    jieba.setLogLevel(60)
    jieba.initialize()

    work = pathlib.Path(tempfile.mkdtemp())
    bindir = pathlib.Path(args.build) / "bin"
    check.build(work, str(bindir / "lexforge"), jieba.get_dict_file().name)
    runs = []
    for t in args.texts or check.DEFAULT_TEXTS:
        runs += check.HAN_RUN.findall(check.read_text(t))
    runs = [r for r in runs[::args.every] if check._gbk(r[0]) and all(map(check._gbk, r))]
    data = b"\n".join(r.encode("gbk") for r in runs) + b"\n"
    mb = (len(data) - len(runs)) / 1e6
    (work / "runs.gbk").write_bytes(data)
    whole = data.decode("gbk")

    d = lexforge.Dictionary.load(work / "jieba.pdat")
    u = lexforge.Unigram.load(work / "jieba.uni")
    cmd = [str(bindir / "lexinspect"), "segment", str(work / "jieba.pdat"), "--unigram", str(work / "jieba.uni"),
           "--encoding", "gbk", "--terminal-encoding", "bytes"]
    walk = [str(bindir / "probable_walk"), str(work / "jieba.pdat"), str(work / "jieba.uni"), "gbk",
            str(work / "runs.gbk")]
    d.cut(runs[0], u, characters=True)  # the weights are made once, outside the rounds

    def python_call():
        t = time.process_time()
        for r in runs:
            d.cut(r, u, characters=True)
        return time.process_time() - t

    def jieba_call():
        t = time.process_time()
        for r in runs:
            jieba.lcut(r, HMM=False)
        return time.process_time() - t

    def timed(f):
        t = time.process_time()
        f()
        return time.process_time() - t

    contenders = {
        "C++ walk (ProbablePath::Cut per run)": lambda: walk_cpu(walk),
        "lexinspect segment --unigram (lines)": lambda: max(1e-9, lexinspect_cpu(cmd, data) - lexinspect_cpu(cmd, b"")),
        "Python Dictionary.cut, whole text": lambda: timed(lambda: d.cut(whole, u, characters=True)),
        "Python Dictionary.cut per run": python_call,
        "jieba.lcut(HMM=False), whole text": lambda: timed(lambda: jieba.lcut(whole, HMM=False)),
        "jieba.lcut(HMM=False) per run": jieba_call,
    }
    times = {k: [] for k in contenders}
    keys = list(times)
    for _ in range(args.rounds):
        for k, f in contenders.items():
            times[k].append(f())
    load = os.getloadavg()
    print(f"{len(runs)} runs, {mb:.2f} MB GBK, {args.rounds} rounds, load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}"
          f" ({os.cpu_count()} cores)")
    print("| contender | MB/s (median CPU time) | x jieba whole text | x jieba per run |")
    print("|---|---|---|---|")
    jieba_whole = mb / statistics.median(times[keys[4]])
    jieba_runs = mb / statistics.median(times[keys[5]])
    for k in keys:
        rate = mb / statistics.median(times[k])
        print(f"| {k} | {rate:.2f} | {rate / jieba_whole:.1f} | {rate / jieba_runs:.1f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
