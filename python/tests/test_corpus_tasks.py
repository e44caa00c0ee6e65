# lexforge.corpus's worker tasks, run in this process (no cluster needed):
# each scan result is the part of TermSift.scan_dir's result file that
# belongs to that file, written through the library's own result lines.
import os

import pytest

import lexforge
import lexforge.corpus as corpus
from conftest import SAMPLES
from support.dask_standin import InProcessClient


@pytest.mark.parametrize("encoding", [0, 1])
def test_scan_results_are_scan_dirs_per_file(tmp_path, encoding):
    texts = tmp_path / "texts"
    texts.mkdir()
    words = (SAMPLES / "words.gbk.txt").read_bytes().split()[::3]
    if encoding == 1:
        words = [w.decode("gbk").encode("utf-8") for w in words]
    sample = (SAMPLES / "text.gbk.txt").read_bytes()
    sample = sample if encoding == 0 else sample.decode("gbk").encode("utf-8")
    # Names that the result file must escape: a tab, a backslash, a GBK
    # character whose second byte is a backslash.
    names = [b"plain.txt", b"tab\tname.txt", b"back\\slash.txt", b"\x8a\x5c.txt"]
    paths = []
    for k, name in enumerate(names):
        p = texts / os.fsdecode(name)
        p.write_bytes(sample * (k + 1))
        paths.append(p)
    dict_dir = tmp_path / "dict"
    dict_dir.mkdir()
    (tmp_path / "terms.txt").write_bytes(b"".join(w + b"\tword\t2\n" for w in words))
    with lexforge.TermSift(dict_dir, encoding) as ts:
        assert ts.import_dict(tmp_path / "terms.txt") > 0
    try:
        results = corpus.scan_files(dict_dir, encoding, paths, tmp_path / "out", client=InProcessClient())
    finally:
        # The task keeps its TermSift open, as a worker does; the library
        # holds one at a time.
        for sift in corpus._sifts.values():
            sift.close()
        corpus._sifts.clear()
    assert all(r["ok"] for r in results), results
    assert sum(r["hits"] for r in results) > 0

    with lexforge.TermSift(dict_dir, encoding) as ts:
        ts.scan_dir(texts, tmp_path / "all.result", top=0)
    want = (tmp_path / "all.result").read_bytes()
    got = b"#termsift result\n"
    for p, r in sorted(zip(paths, results), key=lambda x: os.fsencode(x[0])):
        body = (tmp_path / "out" / (p.name + ".scan")).read_bytes()
        assert r["output_bytes"] == len(body)
        assert body.startswith(b"#termsift result\n")
        got += body[len(b"#termsift result\n"):]
    assert got == want


def test_result_lines_escape_the_unit_in_the_encoding():
    line = b"t\tword\t1\t2.0\n"
    cases = [(b"a\\b\tc", 0, b"a\\\\b\\tc"), (b"\x8a\x5c/x", 0, b"\x8a\x5c/x"), (b"\x8a\x5c/x", 1, b"\x8a\\\\/x"),
             (b"a\x81", 0, b"a\\x81")]
    for unit, encoding, escaped in cases:
        assert lexforge._lexforge._result_file(unit, line + line, encoding) == \
            b"#termsift result\n" + (escaped + b"\t" + line) * 2
    with pytest.raises(ValueError):
        lexforge._lexforge._result_file(b"u", line, 7)


def test_whole_output_replaces_a_link_instead_of_following_it(tmp_path):
    outside = tmp_path / "outside.txt"
    outside.write_bytes(b"keep")
    (tmp_path / "out").mkdir()
    link = tmp_path / "out" / "a.scan"
    link.symlink_to(outside)
    lexforge._lexforge._write_whole(link, b"new")
    assert not link.is_symlink() and link.read_bytes() == b"new"
    assert outside.read_bytes() == b"keep"
    with pytest.raises(OSError):
        lexforge._lexforge._write_whole(tmp_path / "missing" / "a.scan", b"x")


def test_output_paths_refuse_shared_names_and_inputs(tmp_path):
    (tmp_path / "sub").mkdir()
    a, b = tmp_path / "a.txt", tmp_path / "sub" / "a.txt"
    assert corpus.output_paths([a, tmp_path / "b.txt"], tmp_path / "out", ".scan") == \
        [os.path.join(tmp_path, "out", "a.txt.scan"), os.path.join(tmp_path, "out", "b.txt.scan")]
    with pytest.raises(ValueError, match="would both be written to a.txt.seg"):
        corpus.output_paths([a, b], tmp_path / "out", ".seg")
    with pytest.raises(ValueError, match="is also an input"):
        corpus.output_paths([a, tmp_path / "a.txt.seg"], tmp_path, ".seg")
    with pytest.raises(ValueError, match="names no file"):
        corpus.output_paths([str(tmp_path) + "/"], tmp_path / "out", ".seg")
