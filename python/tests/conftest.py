# Resources for the module's tests, built once with the lexforge program of
# the same build from the bundled samples.
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("LEXFORGE_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
BIN = pathlib.Path(os.environ.get("LEXFORGE_BIN_DIR", SOURCE / "build" / "bin"))
SAMPLES = SOURCE / "samples"


def run_lexforge(*args, cwd, stdin=b""):
    """Runs lexforge in cwd; its logs land there too."""
    return subprocess.run([str(BIN / "lexforge"), *map(str, args)], cwd=cwd, input=stdin,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)


@pytest.fixture(scope="session")
def built(tmp_path_factory):
    d = tmp_path_factory.mktemp("built")
    words = SAMPLES / "words.gbk.txt"
    (d / "words.utf8.txt").write_bytes(words.read_bytes().decode("gbk").encode("utf-8"))
    pos_text = subprocess.run([str(SOURCE / "tools" / "pos_tags_to_numbers.py"), str(words)],
                              stdout=subprocess.PIPE, check=True).stdout
    (d / "pos.txt").write_bytes(pos_text)
    (d / "freq.txt").write_bytes(words.read_bytes())
    run_lexforge(1, words, "GBK.pdat", cwd=d)
    run_lexforge(1, "words.utf8.txt", "UTF8.pdat", cwd=d)
    run_lexforge(2, words, "GBK.wordlist", "GBK.pdat", cwd=d)
    run_lexforge(2, "words.utf8.txt", "UTF8.wordlist", "UTF8.pdat", cwd=d)
    run_lexforge(2, words, "scrambled.wordlist", "GBK.pdat", "T", cwd=d)
    run_lexforge(3, "freq.txt", "words.uni", "GBK.pdat", cwd=d)
    run_lexforge(5, "pos.txt", "words.pos", "GBK.pdat", cwd=d)
    run_lexforge(4, "UTF8.pdat", "UTF8.wordlist", "words.utf8.txt", "GBK.pdat", "GBK.wordlist", words,
                 "UTF2GBK.map", cwd=d)
    run_lexforge(4, "GBK.pdat", "GBK.wordlist", words, "UTF8.pdat", "UTF8.wordlist", "words.utf8.txt",
                 "GBK2UTF.map", cwd=d)
    (d / "t2s").mkdir()
    run_lexforge(9, SAMPLES / "t2s_pairs.gbk.txt", "t2s/", cwd=d, stdin=b"x\n")
    return d


@pytest.fixture(scope="session")
def words():
    """The sample words (first tokens) in file order, GBK bytes."""
    out = []
    for line in (SAMPLES / "words.gbk.txt").read_bytes().splitlines():
        if line.split():
            w = line.split()[0]
            if w not in out:
                out.append(w)
    return out
