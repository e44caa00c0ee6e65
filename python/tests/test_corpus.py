# Many files: lexforge.segment_files on threads, lexforge.corpus on a Dask
# LocalCluster of two worker processes. Every result must be what the
# single-file tools give for that file: lexforge 6 for segmentation, one
# TermSift.scan_dir in this process for term scanning.
import os
import random
import subprocess
import sys

import pytest

import lexforge
from conftest import BIN, SAMPLES

distributed = pytest.importorskip("distributed")
corpus = pytest.importorskip("lexforge.corpus")


def lexforge6(text_path, pdat, out):
    subprocess.run([str(BIN / "lexforge"), "6", str(text_path), str(out), str(pdat)], stdout=subprocess.PIPE,
                   stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, check=True, cwd=out.parent)
    return out.read_bytes()


@pytest.fixture(scope="module")
def texts(tmp_path_factory, words):
    """Ten GBK texts of sample words, ASCII runs, delimiters and line breaks (seeded)."""
    d = tmp_path_factory.mktemp("corpus")
    pieces = words + [b"abc", b" ", b"\t", b".", b"\n", b"\r\n", b"x1", b"\xb0\xa1", b"\\"]
    paths = []
    for seed in range(10):
        rng = random.Random(seed)
        p = d / f"text{seed}.txt"
        p.write_bytes(b"".join(rng.choice(pieces) for _ in range(rng.randint(1, 4000))))
        paths.append(p)
    return paths


@pytest.fixture(scope="module")
def client():
    # Worker processes, one thread each, as on a real cluster; the test
    # process keeps its own TermSift free.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0",
                                  silence_logs=40) as cluster, distributed.Client(cluster) as c:
        yield c


def test_threads_segment_each_file_as_lexforge6_does(built, texts, tmp_path):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    results = lexforge.segment_files(d, texts + [tmp_path / "missing.txt"], tmp_path / "out", jobs=2,
                                     format="lexforge6")
    assert [r["ok"] for r in results] == [True] * len(texts) + [False]
    assert "missing.txt" in results[-1]["error"]
    for p, r in zip(texts, results):
        want = lexforge6(p, built / "GBK.pdat", tmp_path / "want.seg")
        assert (tmp_path / "out" / (p.name + ".seg")).read_bytes() == want, p.name
        assert r["bytes"] == p.stat().st_size and r["output_bytes"] == len(want)
        assert r["tokens"] == len(want) - len(p.read_bytes().split(b"\0")[0]) - 1
    lines = lexforge.segment_file(d, texts[0], tmp_path / "lines.seg", separator=b"|")
    cut = d.segment(texts[0].read_bytes().split(b"\n")[0].rstrip(b"\r"))
    assert (tmp_path / "lines.seg").read_bytes().startswith(b"|".join(cut))
    assert lines["ok"] and lines["tokens"] > 0
    assert sorted(os.listdir(tmp_path / "out")) == sorted(p.name + ".seg" for p in texts)


def test_cluster_segments_each_file_as_lexforge6_does(built, texts, client, tmp_path):
    pdat = built / "GBK.pdat"
    paths = texts[:5] + [tmp_path / "missing.txt"] + texts[5:]
    results = corpus.segment_files(pdat, paths, tmp_path / "out", client=client, format="lexforge6")
    assert [r["path"] for r in results] == [os.fspath(p) for p in paths]
    assert [r["ok"] for r in results] == [p.exists() for p in paths]
    assert "missing.txt" in results[5]["error"] and "No such file" in results[5]["error"]
    for p in texts:
        assert (tmp_path / "out" / (p.name + ".seg")).read_bytes() == lexforge6(p, pdat, tmp_path / "want.seg"), p
    assert sorted(os.listdir(tmp_path / "out")) == sorted(p.name + ".seg" for p in texts)
    # Each worker process loaded the dictionary once, however many files it had.
    loaded = client.run(lambda: len(__import__("lexforge.corpus").corpus._dictionaries))
    assert set(loaded.values()) <= {0, 1} and sum(loaded.values()) >= 1


def test_refuses_two_inputs_with_one_result_name(built, texts, tmp_path):
    (tmp_path / "sub").mkdir()
    twin = tmp_path / "sub" / texts[0].name
    twin.write_bytes(b"x")
    with pytest.raises(ValueError, match="would both be written"):
        corpus.segment_files(built / "GBK.pdat", [texts[0], twin], tmp_path / "out")
    with pytest.raises(ValueError, match="would both be segmented"):
        lexforge.segment_files(lexforge.Dictionary.load(built / "GBK.pdat"), [texts[0], twin], tmp_path / "out")
    with pytest.raises(ValueError, match="encoding"):
        corpus.segment_files(built / "GBK.pdat", texts, tmp_path / "out", encoding="klingon")
    assert not (tmp_path / "out").exists()


def test_cluster_scan_matches_one_scan_dir_in_process(built, texts, client, tmp_path):
    dict_dir = tmp_path / "dict"
    dict_dir.mkdir()
    terms = tmp_path / "terms.txt"
    terms.write_bytes(b"".join(w + b"\tword\t2\n" for w in (SAMPLES / "words.gbk.txt").read_bytes().split()[::3]))
    with lexforge.TermSift(dict_dir, 0) as ts:
        assert ts.import_dict(terms) > 0
    results = corpus.scan_files(dict_dir, 0, texts + [tmp_path / "missing.txt"], tmp_path / "out", client=client)
    assert [r["ok"] for r in results] == [True] * len(texts) + [False]
    assert "missing.txt" in results[-1]["error"]
    assert sum(r["hits"] for r in results) > 0

    with lexforge.TermSift(dict_dir, 0) as ts:
        ts.scan_dir(texts[0].parent, tmp_path / "all.result", top=0)
    want = (tmp_path / "all.result").read_bytes()
    got = b"#termsift result\n"
    for p in sorted(texts, key=lambda p: os.fsencode(p)):
        body = (tmp_path / "out" / (p.name + ".scan")).read_bytes()
        assert body.startswith(b"#termsift result\n")
        got += body[len(b"#termsift result\n"):]
    assert got == want


def test_command_line_on_a_running_scheduler(built, texts, client, tmp_path):
    listed = tmp_path / "list.txt"
    listed.write_text("".join(f"{p}\n" for p in texts[2:]))
    env = dict(os.environ)
    run = subprocess.run([sys.executable, "-m", "lexforge.corpus", "segment", "--scheduler",
                          client.scheduler.address, "--format", "lexforge6", "--files-from", str(listed),
                          str(built / "GBK.pdat"), str(tmp_path / "out"), str(texts[0]), str(tmp_path / "nope")],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env)
    assert run.returncode == 1, run.stderr
    err = run.stderr.decode()
    assert "nope" in err and f"segmented {len(texts) - 1} of {len(texts)} files" in err
    for p in [texts[0]] + texts[2:]:
        assert (tmp_path / "out" / (p.name + ".seg")).read_bytes() == lexforge6(p, built / "GBK.pdat",
                                                                                tmp_path / "want.seg")
    assert not (tmp_path / "out" / (texts[1].name + ".seg")).exists()
    assert run.stdout == b""


def test_without_a_client_a_local_cluster_comes_and_goes(built, texts, tmp_path):
    results = corpus.segment_files(built / "GBK.pdat", texts[:2], tmp_path / "out", separator="|")
    assert all(r["ok"] for r in results)
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    for p, r in zip(texts, results):
        want = lexforge.segment_file(d, p, tmp_path / "want.seg", separator="|")
        assert r["tokens"] == want["tokens"]
        assert (tmp_path / "out" / (p.name + ".seg")).read_bytes() == (tmp_path / "want.seg").read_bytes()


def test_the_most_probable_path_cuts_files_as_lexinspect_segment_does(built, texts, client, tmp_path):
    pdat, uni, pos = built / "GBK.pdat", built / "words.uni", built / "words.pos"
    ways = {
        "plain": dict(unigram=uni),
        "tagged": dict(unigram=uni, pos=pos),
        "all tags": dict(unigram=uni, pos=pos, all_tags=True),
    }
    flags = {"plain": [], "tagged": ["--pos", str(pos)], "all tags": ["--pos", str(pos), "--all-tags"]}
    for name, kw in ways.items():
        (tmp_path / name).mkdir()
        want_dir = tmp_path / name / "want"
        run = subprocess.run([str(BIN / "lexinspect"), "segment", str(pdat), "--unigram", str(uni), *flags[name],
                              "-o", str(want_dir)] + [str(p) for p in texts],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        assert run.returncode == 0, run.stderr
        threads = lexforge.segment_files(pdat, texts, tmp_path / name / "threads", jobs=2, **kw)
        cluster = corpus.segment_files(pdat, texts, tmp_path / name / "cluster", client=client, **kw)
        assert all(r["ok"] for r in threads + cluster), name
        for p in texts:
            want = (want_dir / (p.name + ".seg")).read_bytes()
            for way in ("threads", "cluster"):
                assert (tmp_path / name / way / (p.name + ".seg")).read_bytes() == want, (name, way, p.name)
    assert b"/" in (tmp_path / "tagged" / "want" / (texts[0].name + ".seg")).read_bytes()


@pytest.mark.parametrize("kw, error", [
    (dict(unigram="missing.uni"), FileNotFoundError),
    (dict(unigram="GBK.pdat"), ValueError),             # not a unigram file
    (dict(unigram="words.uni", pos="words.uni"), ValueError),
    (dict(pos="words.pos"), ValueError),                 # tags need the path
    (dict(unigram="words.uni", all_tags=True), ValueError),
    (dict(unigram="words.uni", format="lexforge6"), ValueError),
])
def test_refused_probable_path_files_fail_the_call_before_any_file(built, texts, tmp_path, kw, error):
    from support.dask_standin import InProcessClient

    class NothingSent(InProcessClient):
        def map(self, *args, **kwargs):
            raise AssertionError("a task was sent")

    kw = {k: built / v if isinstance(v, str) and k != "format" else v for k, v in kw.items()}
    with pytest.raises(error):
        lexforge.segment_files(built / "GBK.pdat", texts, tmp_path / "threads", **kw)
    with pytest.raises(error):
        corpus.segment_files(built / "GBK.pdat", texts, tmp_path / "cluster", client=NothingSent(), **kw)
    assert not (tmp_path / "threads").exists()
