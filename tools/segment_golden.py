#!/usr/bin/env python3
"""Fingerprints of everything the segmentation front ends write.

Runs lexforge 6, `lexinspect segment` (standard input, and -o in both
formats), the Python module's Dictionary.segment/prefixes/longest,
segment_file(s) and lexforge.corpus (on a client that runs its tasks in
this process) over the samples and seeded random texts, with dictionaries of
every character mode and every --encoding, and prints one line per case:
its name and the SHA-256 of what it gave (or the exit status and result
fields). The outputs of the front ends are meant to stay byte for byte as
they are, so the lines are kept in a file and compared:

    segment_golden.py --write FILE      record today's outputs
    segment_golden.py --check FILE      exit 1 and name each case that differs

Needs LEXFORGE_BIN_DIR (lexforge, lexinspect) and the module on PYTHONPATH.
"""
import argparse
import hashlib
import os
import pathlib
import random
import subprocess
import sys
import tempfile

import lexforge
import lexforge.corpus as corpus

SOURCE = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(SOURCE / "python" / "tests"))
from support.dask_standin import InProcessClient  # noqa: E402
SAMPLES = SOURCE / "samples"
BIN = pathlib.Path(os.environ.get("LEXFORGE_BIN_DIR", SOURCE / "build" / "bin")).resolve()
ENCODINGS = (None, "bytes", "gbk", "utf-8")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def sample_words():
    out = []
    for line in (SAMPLES / "words.gbk.txt").read_bytes().splitlines():
        if line.split() and line.split()[0] not in out:
            out.append(line.split()[0])
    return out


def random_text(rng, words, count):
    """GBK words and their halves, UTF-8 words, ASCII runs in both cases,
    delimiters of both kinds, every line end, quotes, a byte-order mark and
    bytes no encoding reads whole."""
    utf8 = [w.decode("gbk").encode("utf-8") for w in words]
    pieces = (words + [w[:2] for w in words] + [w[1:] for w in words] + utf8 + [w[:4] for w in utf8] +
              [b"ab", b"abcd", b"cd", b"AbC", b"x1", b"12", b"a b", b" ", b"  ", b"\t", b"\n", b"\r\n", b"\r",
               b"-", b"_", b",", b".", b":", b"/", b"~", b"#", b"%", b"^", b"*", b"(", b")", b"!", b'"', b"\\",
               b"\xa3\xac", b"\xa1\xa3", b"\xa3\xc1", b"\xa3\xb1", b"\xef\xbb\xbf", b"\x80", b"\xff", b"\x81",
               b"\x81\x30", b"\xe4\xb8", b"\xc0\xaf", b"\xed\xa0\x80"])
    return b"".join(rng.choice(pieces) for _ in range(count))


def texts(root, words):
    """name -> path of every input text."""
    out = {}

    def put(name, data):
        p = root / name
        p.write_bytes(data)
        out[name] = p

    for p in sorted(SAMPLES.glob("*.txt")):
        put(p.name, p.read_bytes())
        put(p.stem + ".utf8.txt", p.read_bytes().decode("gbk").encode("utf-8"))
    put("empty.txt", b"")
    put("newline.txt", b"\n")
    put("zero_first.txt", b"\0abc")
    put("zero_inside.txt", words[0] + b"ab\0" + words[1])
    put("lead_last.txt", words[0] + b"\xb1")
    rng = random.Random(20261216)
    for k in range(12):
        put(f"random{k}.txt", random_text(rng, words, rng.randrange(1, 3000)))
    # Above the stream's piece size, so that its threads share the walk.
    put("large.txt", random_text(random.Random(7), words, 600000))
    return out


def build_dictionaries(root, words):
    """name -> .pdat path, one per mode, and a UTF-8 one."""
    extra = [b"ab", b"abcd", b"cd", b"a b", b"x1", b'"q"']
    (root / "words.utf8.txt").write_bytes((SAMPLES / "words.gbk.txt").read_bytes().decode("gbk").encode("utf-8"))
    out = {}
    for name, source in (("byte", SAMPLES / "words.gbk.txt"), ("utf8", root / "words.utf8.txt")):
        subprocess.run([str(BIN / "lexforge"), "1", str(source), f"{name}.pdat"], cwd=root, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        out[name] = root / f"{name}.pdat"
    for name, mode in (("double", lexforge.DOUBLE_BYTE), ("normalising", lexforge.NORMALISING)):
        lexforge.Dictionary.build(words + extra, mode=mode).save(root / f"{name}.pdat")
        out[name] = root / f"{name}.pdat"
    return out


def result_fields(r, root):
    keep = {k: v for k, v in r.items() if k not in ("path", "output", "host")}
    if keep.get("error"):
        keep["error"] = keep["error"].replace(str(root), "ROOT")
    return repr(sorted(keep.items()))


def run(args, stdin=b"", cwd=None):
    p = subprocess.run(args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd,
                       env=dict(os.environ, LC_ALL="C.UTF-8"))
    return p.returncode, p.stdout


def fingerprints():
    lines = []

    def add(name, value):
        lines.append(f"{name} {value}")

    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        words = sample_words()
        inputs = texts(root, words)
        dicts = build_dictionaries(root, words)
        names = sorted(inputs)
        for dname, pdat in sorted(dicts.items()):
            d = lexforge.Dictionary.load(pdat)
            work = root / f"work.{dname}"
            work.mkdir()
            # lexforge 6: the result file, or its absence, and the status.
            for t in names:
                out = work / (t + ".6")
                code, _ = run([str(BIN / "lexforge"), "6", str(inputs[t]), str(out), str(pdat)], cwd=work)
                add(f"lexforge6/{dname}/{t}", f"{code} " + (digest(out.read_bytes()) if out.exists() else "-"))
            for enc in ENCODINGS:
                e = enc or "none"
                flags = ["--encoding", enc] if enc else []
                # lexinspect segment, standard input.
                for t in names:
                    code, out = run([str(BIN / "lexinspect"), "segment", str(pdat), *flags],
                                    stdin=inputs[t].read_bytes())
                    add(f"lexinspect/{dname}/{e}/{t}", f"{code} {digest(out)}")
                # lexinspect segment -o, both formats.
                for fmt in ("lines", "lexforge6"):
                    o = work / f"o.{e}.{fmt}"
                    code, _ = run([str(BIN / "lexinspect"), "segment", str(pdat), "-o", str(o), "-j", "2",
                                   "--format", fmt, *flags, *(str(inputs[t]) for t in names)])
                    for t in names:
                        f = o / (t + ".seg")
                        add(f"lexinspect-o/{dname}/{e}/{fmt}/{t}",
                            f"{code} " + (digest(f.read_bytes()) if f.exists() else "-"))
                # Python.
                walk = enc if enc in ("gbk", "utf-8") else False
                for t in names:
                    data = inputs[t].read_bytes()
                    try:
                        tokens = d.segment(data, characters=walk)
                        got = digest(b"".join(len(x).to_bytes(4, "little") + x for x in tokens))
                    except ValueError as err:
                        got = f"ValueError({err})"
                    add(f"py.segment/{dname}/{e}/{t}", got)
                for fmt, sep in (("lines", " "), ("lines", b"|"), ("lexforge6", " ")):
                    tag = f"{fmt}{'|' if sep == b'|' else ''}"
                    for t in names:
                        o = work / f"one.{e}.{tag}.{t}"
                        try:
                            r = result_fields(lexforge.segment_file(d, inputs[t], o, format=fmt, separator=sep,
                                                                    encoding=enc), root)
                        except ValueError as err:
                            r = f"ValueError({err})"
                        add(f"py.segment_file/{dname}/{e}/{tag}/{t}",
                            (digest(o.read_bytes()) if o.exists() else "-") + " " + digest(r.encode()))
                    for via in ("segment_files", "corpus"):
                        o = work / f"{via}.{e}.{tag}"
                        paths = [inputs[t] for t in names] + [root / "missing.txt"]
                        try:
                            if via == "corpus":
                                results = corpus.segment_files(pdat, paths, o, encoding=enc, format=fmt,
                                                               separator=sep, client=InProcessClient())
                            else:
                                results = lexforge.segment_files(d, paths, o, jobs=2, format=fmt, separator=sep,
                                                                 encoding=enc)
                        except ValueError as err:
                            add(f"py.{via}/{dname}/{e}/{tag}", f"ValueError({err})")
                            continue
                        for t, r in zip(names + ["missing.txt"], results):
                            f = o / (t + ".seg")
                            add(f"py.{via}/{dname}/{e}/{tag}/{t}",
                                (digest(f.read_bytes()) if f.exists() else "-") + " " +
                                digest(result_fields(r, root).encode()))
            # Lookups at the start of every line of the random texts.
            heads = [line[:40] for t in names if t.startswith("random")
                     for line in inputs[t].read_bytes().split(b"\n")]
            add(f"py.prefixes/{dname}", digest(repr([d.prefixes(h) for h in heads]).encode()))
            add(f"py.longest/{dname}", digest(repr([d.longest(h) for h in heads]).encode()))
    return lines


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    g = p.add_mutually_exclusive_group(required=True)
    g.add_argument("--write", metavar="FILE")
    g.add_argument("--check", metavar="FILE")
    args = p.parse_args()
    lines = fingerprints()
    if args.write:
        pathlib.Path(args.write).write_text("".join(line + "\n" for line in lines))
        return 0
    want = pathlib.Path(args.check).read_text().splitlines()
    if lines == want:
        return 0
    got = dict(line.split(" ", 1) for line in lines)
    had = dict(line.split(" ", 1) for line in want)
    for name in sorted(set(got) | set(had)):
        if got.get(name) != had.get(name):
            print(f"{name}: recorded {had.get(name)}, now {got.get(name)}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
