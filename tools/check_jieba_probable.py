#!/usr/bin/python3
"""Checks the most probable path against a real peer: python3-jieba.

Builds a dictionary, unigram and part-of-speech files from jieba's dict.txt
(converted to GBK; tags numbered by tools/pos_tags_to_numbers.py), splits
real text into maximal runs of Han characters (U+4E00-U+9FD5), cuts every run
on its own with `lexinspect segment --unigram --pos --tag-names --encoding
gbk` and compares the tokens with jieba.lcut(run, HMM=False) and the tags with
jieba.posseg (HMM off). Every run that differs is classified and listed.

    tools/check_jieba_probable.py [--build DIR] [--keep DIR] [TEXT...]

TEXT defaults to Debian's fortunes-zh files and manpages-zh (gzipped man
pages are read whole). Needs python3-jieba; not run by CI.
"""
import argparse
import glob
import gzip
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
HAN_RUN = re.compile("[\u4e00-\u9fd5]+")
DEFAULT_TEXTS = sorted(p for p in glob.glob("/usr/share/games/fortunes/*") if not p.endswith(".dat")
                       and os.path.isfile(p)) + \
    sorted(glob.glob("/usr/share/man/zh_CN/man*/*.gz")) + sorted(glob.glob("/usr/share/man/zh_TW/man*/*.gz"))


def read_text(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    return data.decode("utf-8", "replace")


def build(work, lex, dict_txt):
    gbk = work / "dict.gbk.txt"
    dropped = 0
    with open(gbk, "wb") as out:
        for line in open(dict_txt, encoding="utf-8"):
            try:
                out.write(line.encode("gbk"))
            except UnicodeEncodeError:
                dropped += 1
    pos_txt = subprocess.run([sys.executable, str(ROOT / "tools/pos_tags_to_numbers.py"), "--tag-names",
                              str(work / "tags.txt"), str(gbk)], stdout=subprocess.PIPE, check=True).stdout
    (work / "pos.gbk.txt").write_bytes(pos_txt)
    quiet = dict(cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    subprocess.run([lex, "1", str(gbk), "jieba.pdat"], **quiet)
    subprocess.run([lex, "3", str(gbk), "jieba.uni", "jieba.pdat"], **quiet)
    subprocess.run([lex, "5", "pos.gbk.txt", "jieba.pos", "jieba.pdat"], **quiet)
    return dropped


def weight(tokens, freq, total):
    """The path's weight as both sides sum it (right to left)."""
    w = 0.0
    for t in reversed(tokens):
        w = math.log(freq.get(t) or 1) - math.log(total) + w
    return w


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build"), help="build directory (bin/lexforge, bin/lexinspect)")
    ap.add_argument("--keep", help="keep the built files and outputs in this directory")
    ap.add_argument("--show", type=int, default=50, help="differences listed at most")
    ap.add_argument("texts", nargs="*")
    args = ap.parse_args()
    import jieba
    import jieba.posseg
    jieba.setLogLevel(60)
    texts = args.texts or DEFAULT_TEXTS
    if not texts:
        sys.exit("no text: install fortunes-zh or manpages-zh, or name files")
    bindir = pathlib.Path(args.build) / "bin"
    work = pathlib.Path(args.keep or tempfile.mkdtemp())
    work.mkdir(exist_ok=True)
    dropped = build(work, str(bindir / "lexforge"), jieba.get_dict_file().name)

    runs = []
    for t in texts:
        runs += HAN_RUN.findall(read_text(t))
    gbk_runs, outside = [], []
    for r in runs:
        try:
            gbk_runs.append(r.encode("gbk"))
        except UnicodeEncodeError:
            outside.append(r)
    ours_raw = subprocess.run(
        [str(bindir / "lexinspect"), "segment", str(work / "jieba.pdat"), "--unigram", str(work / "jieba.uni"),
         "--pos", str(work / "jieba.pos"), "--tag-names", str(work / "tags.txt"), "--encoding", "gbk",
         "--terminal-encoding", "bytes", "-s", "\t"],
        input=b"\n".join(gbk_runs) + b"\n", stdout=subprocess.PIPE, check=True).stdout.split(b"\n")[:-1]
    assert len(ours_raw) == len(gbk_runs)
    # Forward maximum matching on the same runs, to show what the check tells apart.
    fmm = subprocess.run(
        [str(bindir / "lexinspect"), "segment", str(work / "jieba.pdat"), "--encoding", "gbk",
         "--terminal-encoding", "bytes", "-s", "\t"],
        input=b"\n".join(gbk_runs) + b"\n", stdout=subprocess.PIPE, check=True).stdout.split(b"\n")[:-1]
    fmm_equal = 0

    tk = jieba.dt
    tk.check_initialized()
    freq, total = tk.FREQ, tk.total
    token_diffs, tag_diffs, ties = [], [], 0
    tag_runs_equal = 0
    for k, (run_bytes, line) in enumerate(zip(gbk_runs, ours_raw)):
        run = run_bytes.decode("gbk")
        pairs = [p.decode("gbk").rsplit("/", 1) for p in line.split(b"\t")]
        ours = [w for w, _ in pairs]
        theirs = jieba.lcut(run, HMM=False)
        fmm_equal += [t.decode("gbk") for t in fmm[k].split(b"\t")] == theirs
        if ours != theirs:
            wo, wt = weight(ours, freq, total), weight(theirs, freq, total)
            tie = wo == wt
            ties += tie
            token_diffs.append((run, ours, theirs, wo, wt))
            continue
        their_tags = [(p.word, p.flag) for p in jieba.posseg.lcut(run, HMM=False)]
        our_tags = [(w, "x" if t == "unknown" else t) for w, t in pairs]
        if our_tags == their_tags:
            tag_runs_equal += 1
        else:
            tag_diffs.append((run, our_tags, their_tags))

    n = len(runs)
    equal = len(gbk_runs) - len(token_diffs)
    print(f"dict.txt lines left out (not GBK): {dropped}")
    print(f"texts: {len(texts)}; Han runs: {n} ({len(set(runs))} distinct); outside GBK: {len(outside)}")
    print(f"tokens equal: {equal} of {n} runs = {100.0 * equal / n:.4f}%"
          f" ({len(token_diffs)} differ, {ties} of them exact ties of weight)")
    print(f"forward maximum matching (segment without --unigram) equal: {fmm_equal} of {len(gbk_runs)} = "
          f"{100.0 * fmm_equal / max(1, len(gbk_runs)):.4f}%")
    print(f"tags equal (runs with equal tokens): {tag_runs_equal} of {equal} = {100.0 * tag_runs_equal / max(1, equal):.4f}%")
    for run, ours, theirs, wo, wt in token_diffs[:args.show]:
        print(f"  tokens  {run}: ours {'/'.join(ours)} ({wo!r})  jieba {'/'.join(theirs)} ({wt!r})")
    for run, ours, theirs in tag_diffs[:args.show]:
        diff = [(a, b) for a, b in zip(ours, theirs) if a != b]
        print(f"  tags    {run}: ours/jieba {diff}")
    for run in sorted(set(outside))[:args.show]:
        bad = "".join(sorted({c for c in run if not _gbk(c)}))
        print(f"  not GBK {run} ({' '.join('U+%04X' % ord(c) for c in bad)})")
    return 0


def _gbk(c):
    try:
        c.encode("gbk")
        return True
    except UnicodeEncodeError:
        return False


if __name__ == "__main__":
    sys.exit(main())
