import random
import subprocess
import threading

import pytest

import lexforge
from conftest import BIN, SAMPLES, run_lexforge


def segment_with_lexforge(tmp_path, text, pdat):
    (tmp_path / "in.txt").write_bytes(text)
    run_lexforge(6, "in.txt", "out.txt", pdat, cwd=tmp_path)
    return (tmp_path / "out.txt").read_bytes()


def as_command_6(tokens):
    return b"".join(t + b"\t" for t in tokens) + b"\n"


def test_segment_gives_the_tokens_of_command_6(built, tmp_path):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    text = (SAMPLES / "text.gbk.txt").read_bytes()
    assert as_command_6(d.segment(text)) == segment_with_lexforge(tmp_path, text, built / "GBK.pdat")
    # str in, str out; read byte by byte, a byte-mode dictionary cuts unknown
    # characters, which come back as surrogates and encode back to the same bytes.
    tokens = d.segment(text.decode("gbk"), characters=False)
    assert all(isinstance(t, str) for t in tokens)
    assert [t.encode("gbk", "surrogateescape") for t in tokens] == d.segment(text)
    assert d.segment("我们在北京大学学习") == ["我们", "在", "北京大学", "学习"]
    assert d.segment(b"") == [] and d.segment("") == []


def test_segment_offsets_are_the_ends_of_the_segment_tokens(built, words):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    rng = random.Random(20261217)
    pieces = words + [w[:1] for w in words] + [b"ab", b" ", b"\r\n", b"\t", b"\xa1\xa3", b"\xff"]
    texts = [(SAMPLES / "text.gbk.txt").read_bytes(), b""]
    texts += [b"".join(rng.choice(pieces) for _ in range(rng.randrange(0, 60))) for _ in range(200)]
    for text in texts:
        for characters in (False, "gbk"):
            ends = d.segment_offsets(text, characters=characters)
            assert ends.format == "Q" and ends.itemsize == 8
            tokens = d.segment(text, characters=characters)
            assert [text[a:b] for a, b in zip([0] + list(ends), ends)] == tokens, text
    assert len(d.segment_offsets(bytearray(b"ab"))) > 0
    with pytest.raises(TypeError):
        d.segment_offsets("text")


def test_segment_matches_command_6_on_random_texts(built, words, tmp_path):
    seed = 20261216
    rng = random.Random(seed)
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    pieces = words + [w[:2] for w in words] + [b"ab", b"12", b" ", b"\r\n", b"\t", b"\xa1\xa3", b"x-y", b"\xff"]
    texts = [b"".join(rng.choice(pieces) for _ in range(rng.randrange(0, 60))) for _ in range(40)]
    # One run of lexforge per text; the dictionary's own file is the oracle's.
    for k, text in enumerate(texts):
        want = segment_with_lexforge(tmp_path, text, built / "GBK.pdat")
        assert as_command_6(d.segment(text)) == want, f"seed {seed} text {k}: {text!r}"


def test_build_gives_the_file_of_command_1(built, words, tmp_path):
    want = (built / "GBK.pdat").read_bytes()
    lexforge.Dictionary.build(words).save(tmp_path / "a.pdat")
    lexforge.Dictionary.from_word_list(SAMPLES / "words.gbk.txt").save(tmp_path / "b.pdat")
    lexforge.Dictionary.build(w.decode("gbk") for w in words).save(tmp_path / "c.pdat")
    for name in "abc":
        assert (tmp_path / f"{name}.pdat").read_bytes() == want, name


def test_lookups_agree_with_the_word_ids(built, words):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    ids = {w: i for i, w in enumerate(words)}
    assert len(d) == len(words) and d.mode == lexforge.BYTE
    assert list(d.words(encoding=None)) == sorted((i, w) for w, i in ids.items())
    assert list(d) == [(i, w.decode("gbk")) for i, w in d.words(encoding=None)]
    seed = 7
    rng = random.Random(seed)
    for k in range(300):
        text = b"".join(rng.choice(words + [b"x", b"\xb5\xc4"]) for _ in range(rng.randrange(1, 4)))
        # Every prefix on a character boundary that is a word, shortest first.
        want = [(text[:n], ids[text[:n]]) for n in range(1, len(text) + 1) if text[:n] in ids]
        assert d.prefixes(text) == want, f"seed {seed} text {k}: {text!r}"
        assert d.longest(text) == (want[-1] if want else None), f"seed {seed} text {k}"
        assert d.lookup(text) == ids.get(text), f"seed {seed} text {k}"
    assert d.lookup("北京大学") == ids["北京大学".encode("gbk")]
    assert d.prefixes("北京大学学习") == [("北京", ids["北京".encode("gbk")]), ("北京大学", ids["北京大学".encode("gbk")])]
    assert "人民" in d and "人" not in d


def test_encoding_argument():
    d = lexforge.Dictionary.build(["中国", "中国人"], encoding="utf-8")
    assert d.lookup("中国人", encoding="utf-8") == 1 == d.lookup("中国人")  # the dictionary keeps its encoding
    assert d.lookup("中国人", encoding="gbk") is None  # GBK bytes are other bytes
    assert d.segment("中国人中国", encoding="utf-8") == ["中国人", "中国"]
    # Read byte by byte, a byte-mode dictionary cuts a character it does not know.
    assert len(d.segment("民", encoding="utf-8", characters=False)) == 3
    assert d.words(encoding="utf-8") == [(0, "中国"), (1, "中国人")]
    # A double-byte dictionary keeps GBK characters whole.
    d = lexforge.Dictionary.build(["中国"], mode=lexforge.DOUBLE_BYTE)
    assert d.segment("中国人民") == ["中国", "人", "民"]


@pytest.mark.parametrize("call, error", [
    (lambda p: lexforge.Dictionary.load(p / "missing.pdat"), FileNotFoundError),
    (lambda p: lexforge.Dictionary.load(p / "garbage.pdat"), ValueError),
    (lambda p: lexforge.Dictionary.load(p), ValueError),  # a directory opens but is no dictionary
    (lambda p: lexforge.Dictionary.from_word_list(p / "missing.txt"), FileNotFoundError),
    (lambda p: lexforge.Dictionary.from_word_list(p / "empty.txt"), ValueError),
    (lambda p: lexforge.Dictionary.build(["a", ""]), ValueError),
    (lambda p: lexforge.Dictionary.build([b"a\0b"]), ValueError),
    (lambda p: lexforge.Dictionary.build([3]), TypeError),
    (lambda p: lexforge.Dictionary.build(["a"], mode=5), ValueError),
    (lambda p: lexforge.Dictionary.build(["\u20ac\u0101"]), UnicodeEncodeError),
    (lambda p: lexforge.Dictionary.build(["a"]).save(p / "no" / "dir.pdat"), FileNotFoundError),
    (lambda p: lexforge.Dictionary.build(["a"]).segment(5), TypeError),
])
def test_errors_are_exceptions(tmp_path, call, error):
    (tmp_path / "garbage.pdat").write_bytes(b"\x01" * 1000)
    (tmp_path / "empty.txt").write_bytes(b"\n \n")
    with pytest.raises(error):
        call(tmp_path)


def test_threads_segment_alike(built):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    text = (SAMPLES / "text.gbk.txt").read_bytes() * 2000
    want = d.segment(text)
    results = [None] * 4

    def work(k):
        results[k] = d.segment(text)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(r == want for r in results)


def test_str_tokens_are_each_token_decoded_alone(built, words):
    # The str path slices one decoded text where tokens hold whole characters;
    # decoding every byte token alone is its literal model.
    seed = 1216
    rng = random.Random(seed)
    gbk_words = [w.decode("gbk") for w in words]
    pieces = gbk_words + ["a", "Zz", " ", "\n", "。", "民", "鑫", "x-y", "\t"]
    dicts = [(lexforge.Dictionary.load(built / "GBK.pdat"), "gbk"),
             (lexforge.Dictionary.build(words, mode=lexforge.DOUBLE_BYTE), "GBK"),
             (lexforge.Dictionary.build(gbk_words, encoding="utf-8"), "utf-8"),
             (lexforge.Dictionary.build(gbk_words, encoding="gb18030"), "gb18030")]
    for k in range(150):
        text = "".join(rng.choice(pieces) for _ in range(rng.randrange(0, 30)))
        for d, enc in dicts:
            want = [t.decode(enc, "surrogateescape") for t in d.segment(text.encode(enc), encoding=enc)]
            assert d.segment(text, encoding=enc, characters=False) == want, f"seed {seed} text {k} {enc}: {text!r}"


def test_segment_by_characters(built):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    u = lexforge.Dictionary.load(built / "UTF8.pdat")
    text = (SAMPLES / "text.gbk.txt").read_bytes()
    tokens = d.segment(text, characters="gbk")
    # Every token is whole GBK characters, and they give the text back.
    assert b"".join(tokens) == text
    assert all(t.decode("gbk") for t in tokens)
    assert any(b"\xa3\xac" == t for t in tokens)  # the full-width comma that bytes mode halves
    assert d.segment(text.decode("gbk"), characters=True) == [t.decode("gbk") for t in tokens]
    # The same text in UTF-8 with the UTF-8 twin: the same tokens.
    utf8 = text.decode("gbk")
    assert u.segment(utf8, encoding="utf-8", characters="utf-8") == [t.decode("gbk") for t in tokens]
    # The byte walk stays that of command 6.
    assert d.segment(text, characters=False) == d.segment(text) == d.segment(text, characters="bytes")
    assert d.segment("《行为》", characters=True) == ["《", "行", "为", "》"]


@pytest.mark.parametrize("kwargs", [{"characters": "big5"}, {"characters": 1.5},
                                    {"characters": True, "encoding": "big5"}])
def test_segment_refuses_unknown_characters(built, kwargs):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    with pytest.raises(ValueError):
        d.segment("中国", **kwargs)
    n = lexforge.Dictionary.build(["ab"], mode=lexforge.NORMALISING)
    with pytest.raises(ValueError):
        n.segment(b"ab", characters="gbk")


def test_segment_offsets_views_outlive_their_call_and_each_other(built):
    # Each view owns its memory: a later call, a larger text or the
    # dictionary's end changes none of the ends already returned.
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    sample = (SAMPLES / "text.gbk.txt").read_bytes()
    texts = [sample * 200, sample, b"\xff" * 5000, sample * 30]
    expected = []
    for text in texts:
        tokens = d.segment(text)
        ends, at = [], 0
        for t in tokens:
            at += len(t)
            ends.append(at)
        expected.append(ends)
    views = [d.segment_offsets(text) for text in texts]
    del d
    for text, view, ends in zip(texts, views, expected):
        assert view.tolist() == ends and ends[-1] == len(text)
