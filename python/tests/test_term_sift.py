import os
import pathlib
import pwd
import shutil
import tempfile

import pytest

import lexforge


def test_scan_over_a_user_dictionary(tmp_path):
    (tmp_path / "dict").mkdir()
    (tmp_path / "terms.txt").write_bytes("北京\tplace\t2\n大学\n".encode("gbk"))
    text = "我在北京大学学习，北京很大。"
    (tmp_path / "text.txt").write_bytes(text.encode("gbk"))
    with lexforge.TermSift(tmp_path / "dict", encoding=0) as ts:
        assert ts.import_dict(tmp_path / "terms.txt") == 2
        hits = ts.scan(text)
        assert hits == [("北京", "place", 4), ("大学", "user", 8), ("北京", "place", 18)]
        assert ts.scan(text.encode("gbk"))[0] == (b"\xb1\xb1\xbe\xa9", b"place", 4)
        assert ts.scan_file(tmp_path / "text.txt") == [("北京", "place", 2, 4.0), ("大学", "user", 1, 1.0)]
        assert ts.scan_file_detail(tmp_path / "text.txt") == hits
        assert ts.scan_lines(tmp_path / "text.txt", tmp_path / "result.txt") == 2
        assert (tmp_path / "result.txt").read_bytes().startswith(b"#termsift result\n")
        assert ts.export_dict(tmp_path / "out.txt") == 2
        with pytest.raises(FileNotFoundError):
            ts.scan_file(tmp_path / "missing.txt")
        # The library holds one directory at a time.
        with pytest.raises(ValueError):
            lexforge.TermSift(tmp_path / "dict")
    with pytest.raises(ValueError):
        ts.scan("x")
    with pytest.raises(FileNotFoundError):
        lexforge.TermSift(tmp_path / "nowhere")
    # UTF-8 texts with a UTF-8 dictionary in its own directory.
    (tmp_path / "u").mkdir()
    (tmp_path / "terms8.txt").write_bytes("北京\n".encode("utf-8"))
    with lexforge.TermSift(tmp_path / "u", encoding=1) as ts:
        ts.import_dict(tmp_path / "terms8.txt")
        assert ts.scan("在北京") == [("北京", "user", 3)]


def test_scan_dir_fails_on_an_unreadable_file_or_leaves_it_out_when_asked(tmp_path):
    # Root reads any file: the scans then run with nobody's rights (the
    # effective user only, taken back after), in a directory open to all.
    as_root = os.geteuid() == 0
    base = tmp_path
    if as_root:
        base = pathlib.Path(tempfile.mkdtemp())
        os.chmod(base, 0o777)
    for sub in ("dict", "texts"):
        (base / sub).mkdir()
        os.chmod(base / sub, 0o777)
    (base / "terms.txt").write_bytes(b"alpha\n")
    (base / "texts" / "a.txt").write_bytes(b"alpha alpha")
    (base / "texts" / "b.txt").write_bytes(b"alpha")
    os.chmod(base / "texts" / "b.txt", 0)
    result = base / "texts.result"
    with lexforge.TermSift(base / "dict", encoding=0) as ts:
        ts.import_dict(base / "terms.txt")
        if as_root:
            os.seteuid(pwd.getpwnam("nobody").pw_uid)
        try:
            with pytest.raises(ValueError, match="b.txt"):
                ts.scan_dir(base / "texts", result, top=0)
            assert not result.exists()
            with pytest.warns(UserWarning, match="1 files or directories could not be read"):
                assert ts.scan_dir(base / "texts", result, top=0, skip_unreadable=True) == 1
        finally:
            if as_root:
                os.seteuid(0)
    assert result.read_bytes() == b"#termsift result\n" + str(base / "texts" / "a.txt").encode() + b"\talpha\tuser\t2\t2\n"
    if as_root:
        shutil.rmtree(base)
