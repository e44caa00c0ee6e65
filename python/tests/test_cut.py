"""Dictionary.cut and cut_tagged: the most probable path weighed by a unigram
table, the tokens lexinspect segment --unigram gives, tagged from a
part-of-speech table."""
import random
import subprocess

import pytest

import lexforge
from conftest import BIN, SAMPLES, SOURCE, run_lexforge


def segment_probable(pdat, text, *args):
    """lexinspect segment --unigram ... over GBK lines, tokens split on tabs."""
    out = subprocess.run([str(BIN / "lexinspect"), "segment", str(pdat), "--encoding", "gbk", "--terminal-encoding",
                          "bytes", "-s", "\t", *map(str, args)], input=text, stdout=subprocess.PIPE, check=True).stdout
    return [line.split(b"\t") if line else [] for line in out.split(b"\n")[:-1]]


@pytest.fixture(scope="module")
def d(built):
    return lexforge.Dictionary.load(built / "GBK.pdat")


def test_cut_differs_from_forward_maximum_matching(d, built):
    u = lexforge.Unigram.load(built / "words.uni")
    assert d.segment("研究生命", characters=True) == ["研究生", "命"]
    assert d.cut("研究生命", u) == ["研究", "生命"]
    assert d.cut("研究生命", built / "words.uni") == ["研究", "生命"]
    assert d.cut("研究生命".encode("gbk"), u) == ["研究".encode("gbk"), "生命".encode("gbk")]
    # A str is read by whole characters of the dictionary's encoding, bytes
    # byte by byte, unless told otherwise.
    assert d.cut("用", u) == ["用"] == d.cut("用", u, characters=True) == d.cut("用", u, characters="gbk")
    assert d.cut("用", u, characters=False) == ["\udcd3", "\udcc3"]
    assert d.cut("用".encode("gbk"), u) == [b"\xd3", b"\xc3"]
    assert d.cut("用".encode("gbk"), u, characters=None) == d.cut("用".encode("gbk"), u, characters="bytes")
    assert d.cut("", u) == [] and d.cut(b"", u) == []


def test_cut_gives_the_tokens_of_lexinspect(d, built, words):
    u = lexforge.Unigram.load(built / "words.uni")
    seed = 31
    rng = random.Random(seed)
    pieces = words + [w[:2] for w in words] + [b"ab", b"1", b" ", b"\xa3\xac", b"\xff", b"\xb0"]
    texts = [b"".join(rng.choice(pieces) for _ in range(rng.randrange(0, 30))) for _ in range(200)]
    want = segment_probable(built / "GBK.pdat", b"\n".join(texts) + b"\n", "--unigram", built / "words.uni")
    for k, text in enumerate(texts):
        assert d.cut(text, u, characters="gbk") == want[k], f"seed {seed} text {k}: {text!r}"
        assert b"".join(d.cut(text, u)) == text


def test_cut_tagged(d, built, tmp_path):
    names = tmp_path / "tags.txt"
    pos_text = subprocess.run([str(SOURCE / "tools" / "pos_tags_to_numbers.py"), "--tag-names", str(names),
                               str(SAMPLES / "words.gbk.txt")], stdout=subprocess.PIPE, check=True).stdout
    assert pos_text == (built / "pos.txt").read_bytes()  # the table changes nothing else
    u, pos = lexforge.Unigram.load(built / "words.uni"), lexforge.PartOfSpeech.load(built / "words.pos")
    text = "中国人民银行用x"
    assert d.cut_tagged(text, u, pos, tag_names=names, characters=True) == [
        ("中国", "ns"), ("人民", "n"), ("银行", "n"), ("用", "unknown"), ("x", "unknown")]
    numbers = d.cut_tagged(text.encode("gbk"), u, built / "words.pos", characters=True)
    assert [t for _, t in numbers][:3] == [str(pos.tags("中国", d)[0][0]), "1", "1"]
    assert d.cut_tagged("中国", u, pos, tag_names={pos.tags("中国", d)[0][0]: "place"}) == [("中国", "place")]
    # The same tags as lexinspect shows them.
    want = segment_probable(built / "GBK.pdat", text.encode("gbk") + b"\n", "--unigram", built / "words.uni",
                            "--pos", built / "words.pos", "--tag-names", names)
    assert [w + "/" + t for w, t in d.cut_tagged(text, u, pos, tag_names=names, characters=True)] == \
        [t.decode("gbk") for t in want[0]]


def test_cut_reads_a_utf8_dictionary_in_its_own_encoding(d, built, tmp_path):
    # The encoding and walk are the dictionary's, as for segment: a UTF-8
    # dictionary cuts a str as its GBK twin does, with no encoding= given.
    run_lexforge(3, built / "words.utf8.txt", "utf8.uni", built / "UTF8.pdat", cwd=tmp_path)
    d8, u8 = lexforge.Dictionary.load(built / "UTF8.pdat"), lexforge.Unigram.load(tmp_path / "utf8.uni")
    u = lexforge.Unigram.load(built / "words.uni")
    assert d8.encoding == "utf-8"
    for text in ("研究生命", "中国人民银行用x", "《研究》，生命"):
        assert d8.cut(text, u8) == d.cut(text, u) == d8.cut(text, u8, characters="utf-8"), text
        assert d8.cut(text.encode("utf-8"), u8, characters=True) == [t.encode("utf-8") for t in d.cut(text, u)]
    assert d.cut("a\u00a0中国", u, errors="replace") == ["a", "?", "中国"]
    with pytest.raises(UnicodeEncodeError):
        d.cut("a\u00a0", u)
    with pytest.raises(LookupError):
        d.cut("x", u, encoding="klingon")


def test_all_tags_and_untagged(tmp_path):
    words = tmp_path / "w.txt"
    words.write_bytes("研究 60\n研究生 30\n生命 35\n命 0\n".encode("gbk"))
    (tmp_path / "pos.txt").write_bytes("研究 20 60\n研究 19 5\n生命 1 35\n".encode("gbk"))
    run_lexforge(1, words, "w.pdat", cwd=tmp_path)
    run_lexforge(3, words, "w.uni", "w.pdat", cwd=tmp_path)
    run_lexforge(5, "pos.txt", "w.pos", "w.pdat", cwd=tmp_path)
    d = lexforge.Dictionary.load(tmp_path / "w.pdat")
    got = d.cut_tagged("研究生命命", tmp_path / "w.uni", tmp_path / "w.pos", characters=True, all_tags=True,
                       tag_names={19: "v", 20: "vn"})
    assert got == [("研究", "v,vn"), ("生命", "1"), ("命", "untagged")]


def test_tables_of_another_dictionary_or_damaged_are_refused(d, built, tmp_path):
    other = lexforge.Dictionary.load(built / "UTF8.pdat")
    u = lexforge.Unigram.load(built / "words.uni")
    assert other.size != d.size
    with pytest.raises(ValueError, match="another dictionary"):
        other.cut("x", u)
    with pytest.raises(ValueError, match="another dictionary"):
        other.cut_tagged("x", u, built / "words.pos")
    cut = tmp_path / "cut.uni"
    cut.write_bytes((built / "words.uni").read_bytes()[:-2])
    with pytest.raises(ValueError):
        d.cut("x", cut)
    with pytest.raises(FileNotFoundError):
        d.cut("x", tmp_path / "missing.uni")
    with pytest.raises(ValueError, match="line 1"):
        (tmp_path / "bad.txt").write_bytes(b"n 1\n")
        d.cut_tagged("x", u, built / "words.pos", tag_names=tmp_path / "bad.txt")
    with pytest.raises(ValueError):
        d.cut("x", u, characters="big5")
