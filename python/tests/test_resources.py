import subprocess

import pytest

import lexforge
from conftest import BIN, SAMPLES


def test_word_lists_give_each_ids_word(built, words):
    plain = lexforge.WordList.load(built / "GBK.wordlist")
    scrambled = lexforge.WordList.load(built / "scrambled.wordlist", scrambled=True)
    assert len(plain) == len(scrambled) >= len(words)
    for i, w in enumerate(words):
        assert plain.word(i, encoding=None) == w == scrambled.word(i, encoding=None)
        assert plain[i] == w.decode("gbk")
    assert plain.word(len(plain)) is None and plain.word(-1) is None
    with pytest.raises(IndexError):
        plain[len(plain)]
    assert lexforge.WordList.load(built / "UTF8.wordlist").word(0, encoding="utf-8") == "中国"
    # The scramble setting is part of the file.
    with pytest.raises(ValueError):
        lexforge.WordList.load(built / "scrambled.wordlist")


def test_unigram_and_part_of_speech_by_id_and_word(built):
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    uni = lexforge.Unigram.load(built / "words.uni")
    assert uni.frequency("中国", d) == 120 == uni[d.lookup("中国")]
    assert uni.frequency("人民币", d) == 30
    assert uni.frequency("不在词典", d) is None
    assert uni.count == len(d) and len(uni) == d.size + 1
    pos = lexforge.PartOfSpeech.load(built / "words.pos")
    # Tags as tools/pos_tags_to_numbers.py numbers them.
    tags_text = subprocess.run([str(SAMPLES.parent / "tools" / "pos_tags_to_numbers.py"), str(SAMPLES / "words.gbk.txt")],
                               stdout=subprocess.PIPE, check=True).stdout
    want = {}
    for line in tags_text.splitlines():
        w, tag, freq = line.split()
        want.setdefault(w, {})[int(tag)] = max(int(freq), want.get(w, {}).get(int(tag), int(freq)))
    for w, tags in want.items():
        assert pos.tags(w, d, encoding=None if isinstance(w, bytes) else "gbk") == sorted(tags.items()), w
    assert pos.tags("不在词典", d) == []
    assert pos[d.lookup("中国")] == sorted(want["中国".encode("gbk")].items())


def test_id_maps_join_the_two_dictionaries(built, words):
    gbk = lexforge.Dictionary.load(built / "GBK.pdat")
    utf8 = lexforge.Dictionary.load(built / "UTF8.pdat")
    g2u = lexforge.IdMap.load(built / "GBK2UTF.map")
    u2g = lexforge.IdMap.load(built / "UTF2GBK.map")
    for w in words:
        s = w.decode("gbk")
        assert g2u.targets(gbk.lookup(s)) == [utf8.lookup(s, encoding="utf-8")]
        assert u2g[utf8.lookup(s, encoding="utf-8")] == [gbk.lookup(s)]
    assert g2u.targets(10 ** 6) == [] and g2u.targets(-1) == []
    assert g2u.pair_count == len(words)


@pytest.mark.parametrize("cls, args", [
    (lexforge.WordList, ()), (lexforge.Unigram, ()), (lexforge.PartOfSpeech, ()), (lexforge.IdMap, ()),
])
def test_missing_and_refused_files(tmp_path, cls, args):
    with pytest.raises(FileNotFoundError):
        cls.load(tmp_path / "missing", *args)
    (tmp_path / "bad").write_bytes(b"\xff" * 13)
    with pytest.raises(ValueError):
        cls.load(tmp_path / "bad", *args)


def test_code_tran_converts_both_ways(built):
    tran = lexforge.CodeTran(built)
    text = "人民币银行中国"
    assert tran.gbk_to_utf8(text.encode("gbk")) == text.encode("utf-8")
    assert tran.utf8_to_gbk(text.encode("utf-8")) == text.encode("gbk")
    assert tran.gbk_to_utf8(text) == text
    # Text without a translation is copied between markers in bytes; a str
    # comes back whole.
    assert tran.utf8_to_gbk("ab") == "ab"
    assert tran.utf8_to_gbk("中国\u00e9".encode("utf-8")) == "中国".encode("gbk") + "^^\u00e9^^".encode("utf-8")
    assert tran.utf8_to_gbk("中国\u00e9") == "中国\u00e9"
    with pytest.raises(FileNotFoundError):
        lexforge.CodeTran(built / "nowhere")
    (built / "bad-data").mkdir()
    (built / "bad-data" / "GBK.pdat").write_bytes(b"x")
    with pytest.raises(ValueError):
        lexforge.CodeTran(built / "bad-data")
    with pytest.raises(ValueError):
        tran.gbk_to_utf8(b"a\0b")


def decoded_like_a_person(data, source, target):
    """The model of a str result: the bytes cut at their "^^" pairs, marked
    runs decoded in the source encoding and the rest in the target one."""
    parts = data.split(b"^^")
    assert len(parts) % 2 == 1
    return "".join(p.decode(source if k % 2 else target, "surrogateescape") for k, p in enumerate(parts))


@pytest.mark.parametrize("text", ["Hello 世界😀", "《人民币》，中国银行", "中国\u00e9\u00e9人民", "😀", "a\nb 中国\r\n😀"])
def test_code_tran_gives_str_back_whole(built, text):
    tran = lexforge.CodeTran(built)
    want = decoded_like_a_person(tran.utf8_to_gbk(text.encode("utf-8")), "utf-8", "gbk")
    assert tran.utf8_to_gbk(text) == want
    if "\n" not in text:  # the word translator maps these words to the same characters
        assert want == text
    assert "^^" not in want and not any(0xDC80 <= ord(c) <= 0xDCFF for c in want)  # nothing half decoded
    back = text.replace("😀", "").replace("\u00e9", "")
    assert tran.gbk_to_utf8(back) == decoded_like_a_person(tran.gbk_to_utf8(back.encode("gbk")), "gbk", "utf-8")


def test_code_tran_keeps_protected_spans_of_a_str(built):
    tran = lexforge.CodeTran(built)
    # Copied without their markers, in the source encoding.
    assert tran.utf8_to_gbk("中国^^😀^^人民") == "中国😀人民"
    assert tran.utf8_to_gbk("中国^^😀^^人民".encode("utf-8")) == "中国".encode("gbk") + "😀".encode("utf-8") + "人民".encode("gbk")


def test_str_tran_converts_like_command_9(built):
    tran = lexforge.StrTran(str(built / "t2s") + "/")
    assert tran.convert("中國銀行") == "中国银行"
    assert tran.convert("中國銀行".encode("gbk")) == "中国银行".encode("gbk")
    assert tran.convert("abc") == "abc"  # nothing to replace: the text stands
    with pytest.raises(FileNotFoundError):
        lexforge.StrTran(built / "none-")
    (built / "bad-Xing.pdat").write_bytes(b"x")
    with pytest.raises(ValueError):
        lexforge.StrTran(built / "bad-")
