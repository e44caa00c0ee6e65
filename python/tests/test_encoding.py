# Dictionaries know the text encoding of their words: given, or detected from
# the words; str arguments use it unless a call names another.
import warnings

import pytest

import lexforge
from conftest import SAMPLES

TEXT = "我们在北京大学学习，《行为准则》很重要。"


def gbk_walk(d, text):
    """The whole-character tokens of the GBK bytes, decoded: the model."""
    return [t.decode("gbk") for t in d.segment(text.encode("gbk"), characters="gbk")]


@pytest.mark.parametrize("name, encoding", [("GBK.pdat", "gbk"), ("UTF8.pdat", "utf-8")])
def test_loaded_dictionaries_detect_their_encoding(built, name, encoding):
    d = lexforge.Dictionary.load(built / name)
    assert d.encoding == encoding
    assert repr(d) == f"<lexforge.Dictionary: {len(d)} words, mode BYTE, encoding '{encoding}' (detected)>"
    # A str is read by whole characters of it: no half characters, nothing lost.
    tokens = d.segment(TEXT)
    assert "".join(tokens) == TEXT
    assert not any(0xDC80 <= ord(c) <= 0xDCFF for t in tokens for c in t)
    assert "北京大学" in tokens and "，" in tokens and "《" in tokens
    assert "北京" in d and "北京大学" in d and "北" not in d and "😀" not in d
    assert d.lookup("人民") == d.lookup("人民".encode(encoding))
    assert list(d)[0] == (0, "中国")
    # An encoding given is kept as given.
    assert lexforge.Dictionary.load(built / name, encoding="cp936").encoding == "gbk"


def test_both_encodings_cut_alike(built):
    gbk = lexforge.Dictionary.load(built / "GBK.pdat")
    utf8 = lexforge.Dictionary.load(built / "UTF8.pdat")
    assert gbk.segment(TEXT) == utf8.segment(TEXT) == gbk_walk(gbk, TEXT)
    # Bytes keep the byte walk of lexforge 6; characters=False does so for a str.
    raw = TEXT.encode("gbk")
    assert gbk.segment(raw) == gbk.segment(raw, characters=False)
    assert [t.encode("gbk", "surrogateescape") for t in gbk.segment(TEXT, characters=False)] == gbk.segment(raw)


def test_built_dictionaries_keep_or_detect_their_encoding(built, words, tmp_path):
    utf8_words = [w.decode("gbk").encode("utf-8") for w in words]
    cases = [
        (lambda: lexforge.Dictionary.build(words), "gbk"),
        (lambda: lexforge.Dictionary.build(utf8_words), "utf-8"),
        (lambda: lexforge.Dictionary.build([w.decode("gbk") for w in words]), "gbk"),
        (lambda: lexforge.Dictionary.build([w.decode("gbk") for w in words], encoding="utf-8"), "utf-8"),
        (lambda: lexforge.Dictionary.from_word_list(built / "words.utf8.txt"), "utf-8"),
        (lambda: lexforge.Dictionary.from_word_list(SAMPLES / "words.gbk.txt"), "gbk"),
        (lambda: lexforge.Dictionary.from_word_list(SAMPLES / "words.gbk.txt", encoding="gbk"), "gbk"),
    ]
    for k, (make, encoding) in enumerate(cases):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            d = make()
        assert d.encoding == encoding, k
        assert d.lookup("北京大学") is not None and "北京大学" in d, k
        assert d.segment("在北京大学") == ["在", "北京大学"], k


@pytest.mark.parametrize("make", [
    lambda built, words: lexforge.Dictionary.build([w.decode("gbk").encode("utf-8") for w in words], encoding="gbk"),
    lambda built, words: lexforge.Dictionary.build(words, encoding="utf-8"),
    lambda built, words: lexforge.Dictionary.from_word_list(built / "words.utf8.txt", encoding="gbk"),
])
def test_a_list_in_another_encoding_than_given_warns(built, words, make):
    with pytest.warns(UserWarning, match="most words"):
        make(built, words)


def test_characters_name_the_encoding_of_a_str(built):
    # A UTF-8 dictionary loaded as GBK by mistake: characters='utf-8' reads the
    # str as UTF-8 too.
    wrong = lexforge.Dictionary.load(built / "UTF8.pdat", encoding="gbk")
    assert wrong.segment("在北京大学", characters="utf-8") == ["在", "北京大学"]
    assert wrong.segment("在北京大学", encoding="utf-8") == ["在", "北京大学"]


def test_errors_choose_what_happens_to_characters_the_encoding_lacks(built):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    text = "北京\u00a0大学"
    with pytest.raises(UnicodeEncodeError):
        d.segment(text)
    assert d.segment(text, errors="replace") == ["北京", "?", "大学"]
    assert d.segment(text, errors="ignore") == ["北京大学"]
    assert d.lookup("北京\u00a0", errors="ignore") == d.lookup("北京")
    assert d.longest("北京\u00a0", errors="replace") == ("北京", d.lookup("北京"))
    assert "\u00a0" not in d


@pytest.mark.parametrize("call", [
    lambda b, d, extra, **kw: lexforge.Unigram.load(b / "words.uni").frequency("中国" + extra, d, **kw),
    lambda b, d, extra, **kw: lexforge.PartOfSpeech.load(b / "words.pos").tags("中国" + extra, d, **kw),
    lambda b, d, extra, **kw: lexforge.StrTran(str(b / "t2s") + "/").convert("中國銀行" + extra, **kw),
    lambda b, d, extra, **kw: lexforge.CodeTran(b).gbk_to_utf8("中国人民" + extra, **kw),
    # A lone surrogate is what a str cannot be encoded as UTF-8 with.
    lambda b, d, extra, **kw: lexforge.CodeTran(b).utf8_to_gbk("中国人民" + extra.replace("\u00a0", "\udc80"), **kw),
])
def test_every_call_that_encodes_a_str_takes_errors(built, call):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    with pytest.raises(UnicodeEncodeError):
        call(built, d, "\u00a0")
    assert call(built, d, "\u00a0", errors="ignore") == call(built, d, "")


def test_word_lists_build_quietly_unless_asked(capfd, tmp_path):
    words = [f"w{k:03d}" for k in range(250)]
    (tmp_path / "list.txt").write_text("\n".join(words) + "\n")
    lexforge.Dictionary.from_word_list(tmp_path / "list.txt")
    assert capfd.readouterr().out == ""
    seen = []
    lexforge.Dictionary.from_word_list(tmp_path / "list.txt", progress=lambda n, w: seen.append((n, w)))
    assert seen == [(100, b"w099"), (200, b"w199")] and capfd.readouterr().out == ""
    lexforge.Dictionary.from_word_list(tmp_path / "list.txt", progress=True)
    assert capfd.readouterr().out == "100\tw099 Completed!\r200\tw199 Completed!\r"

    def stop(n, w):
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        lexforge.Dictionary.from_word_list(tmp_path / "list.txt", progress=stop)
    with pytest.raises(TypeError):
        lexforge.Dictionary.from_word_list(tmp_path / "list.txt", progress="yes")


@pytest.mark.parametrize("call, error", [
    (lambda p: lexforge.Dictionary.load(p / "GBK.pdat", encoding="no-such-codec"), LookupError),
    (lambda p: lexforge.Dictionary.build(["a"], encoding="no-such-codec"), LookupError),
    (lambda p: lexforge.Dictionary.load(p / "GBK.pdat").segment("a", encoding="no-such-codec"), LookupError),
])
def test_unknown_encodings_are_lookup_errors(built, call, error):
    with pytest.raises(error):
        call(built)


def test_threads_meet_the_first_detection_alike(built):
    # The encoding is detected once, on first use, whichever thread gets there.
    import threading
    d = lexforge.Dictionary.load(built / "UTF8.pdat")
    results = [None] * 4

    def work(k):
        results[k] = (d.encoding, d.segment(TEXT))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [("utf-8", gbk_walk(lexforge.Dictionary.load(built / "GBK.pdat"), TEXT))] * 4
