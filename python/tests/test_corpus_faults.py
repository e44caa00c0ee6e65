# lexforge.corpus when paths, dictionaries or workers go wrong: relative
# paths, a dictionary missing or rebuilt between runs, a task that hangs, a
# worker killed mid-file and a cluster without workers.
import os
import shutil
import threading
import time

import pytest

import lexforge
from conftest import SAMPLES

distributed = pytest.importorskip("distributed")
corpus = pytest.importorskip("lexforge.corpus")

TEXT = (SAMPLES / "text.gbk.txt").read_bytes()


class NoClient:
    """A client that fails the test when anything is sent to it."""

    def __getattr__(self, name):
        raise AssertionError(f"client.{name} used before the arguments were checked")


@pytest.fixture
def nanny_client():
    # One worker process under a nanny, which starts a new one when it dies;
    # a cluster per test, so that no test inherits a worker another ended.
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True, dashboard_address=":0",
                                  silence_logs=50) as cluster, distributed.Client(cluster) as c:
        yield c


def leftovers(out):
    return sorted(n for n in os.listdir(out) if "-tmp-" in n)


def test_relative_paths_are_made_absolute_before_the_tasks_leave(built, nanny_client, tmp_path, monkeypatch):
    # The worker process runs in another directory: relative paths would
    # name other files there.
    shutil.copy(built / "GBK.pdat", tmp_path / "words.pdat")
    (tmp_path / "in").mkdir()
    (tmp_path / "in" / "a.txt").write_bytes(TEXT)
    monkeypatch.chdir(tmp_path)
    worker_cwd = list(nanny_client.run(os.getcwd).values())[0]
    assert worker_cwd != str(tmp_path)
    results = corpus.segment_files("words.pdat", ["in/a.txt"], "out", client=nanny_client)
    assert results[0]["ok"], results
    assert results[0]["path"] == str(tmp_path / "in" / "a.txt")
    assert results[0]["output"] == str(tmp_path / "out" / "a.txt.seg")
    want = lexforge.segment_file(built / "GBK.pdat", tmp_path / "in" / "a.txt", tmp_path / "want.seg")
    assert (tmp_path / "out" / "a.txt.seg").read_bytes() == (tmp_path / "want.seg").read_bytes()
    assert want["tokens"] == results[0]["tokens"]
    assert not os.path.exists(os.path.join(worker_cwd, "out"))


def test_a_bad_dictionary_fails_the_call_before_any_task(tmp_path):
    text = tmp_path / "a.txt"
    text.write_bytes(TEXT)
    damaged = tmp_path / "damaged.pdat"
    damaged.write_bytes(b"\0" * 100)
    cases = [(tmp_path / "missing.pdat", FileNotFoundError, "missing.pdat"),
             (damaged, ValueError, "damaged.pdat"),
             (tmp_path, ValueError, "dictionary .*not a usable")]
    for dictionary, error, message in cases:
        with pytest.raises(error, match=message):
            corpus.segment_files(dictionary, [text], tmp_path / "out", client=NoClient())
    with pytest.raises(FileNotFoundError):
        corpus.scan_files(tmp_path / "no_dict_dir", 0, [text], tmp_path / "out", client=NoClient())
    with pytest.raises(NotADirectoryError):
        corpus.scan_files(text, 0, [text], tmp_path / "out", client=NoClient())
    assert not (tmp_path / "out").exists()


def test_a_dictionary_rebuilt_at_the_same_path_is_reloaded(nanny_client, tmp_path):
    # Two dictionaries of the same size, the second given the first's
    # modification time: only the file itself (its inode) differs.
    pdat = tmp_path / "d.pdat"
    first, second = [tmp_path / f"{n}.pdat" for n in ("first", "second")]
    lexforge.Dictionary.build([b"ab"]).save(first)
    lexforge.Dictionary.build([b"cd"]).save(second)
    assert first.stat().st_size == second.stat().st_size
    texts = []
    for k in range(4):
        texts.append(tmp_path / f"t{k}.txt")
        texts[-1].write_bytes(b"abcd\n")
    want = [b"|".join(lexforge.Dictionary.load(p).segment(b"abcd")) + b"\n" for p in (first, second)]
    assert want[0] != want[1]
    shutil.copy(first, pdat)
    stamp = pdat.stat().st_mtime_ns
    got = []
    for rebuilt in (False, True):
        if rebuilt:
            os.replace(second, pdat)
            os.utime(pdat, ns=(stamp, stamp))
        results = corpus.segment_files(pdat, texts, tmp_path / "out", client=nanny_client, separator="|")
        assert all(r["ok"] for r in results), results
        got.append({(tmp_path / "out" / (t.name + ".seg")).read_bytes() for t in texts})
    assert got == [{want[0]}, {want[1]}]


def fifo(path):
    os.mkfifo(path)
    return path


def test_a_task_past_its_timeout_fails_and_the_others_are_done(built, nanny_client, tmp_path):
    # A pipe nobody writes to: opening it never returns.
    (tmp_path / "in").mkdir()
    stuck = fifo(tmp_path / "in" / "stuck.txt")
    texts = [tmp_path / "in" / f"t{k}.txt" for k in range(3)]
    for t in texts:
        t.write_bytes(TEXT)
    begin = time.monotonic()
    results = corpus.segment_files(built / "GBK.pdat", [stuck] + texts, tmp_path / "out", client=nanny_client,
                                   timeout=1.5)
    assert time.monotonic() - begin < 60
    assert not results[0]["ok"] and "timed out after 1.5 s" in results[0]["error"], results[0]
    assert "stuck.txt" in results[0]["error"]
    assert [r["ok"] for r in results[1:]] == [True] * 3, results
    assert sorted(os.listdir(tmp_path / "out")) == sorted(t.name + ".seg" for t in texts)


def test_a_worker_killed_mid_file_leaves_no_temporary_file(built, nanny_client, tmp_path):
    # The input is a link to a pipe this test writes to: the task has begun
    # its result file and waits for more text when its worker is killed.
    # The link then leads to a plain file, which the task reads when it
    # runs again on the worker the nanny starts.
    (tmp_path / "in").mkdir()
    (tmp_path / "out").mkdir()
    pipe = fifo(tmp_path / "pipe")
    (tmp_path / "whole.txt").write_bytes(TEXT)
    link = tmp_path / "in" / "piped.txt"
    link.symlink_to(pipe)
    seen = {}

    def open_writer(deadline):
        while True:
            try:
                return os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:  # no reader yet
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.02)

    def workers():
        return set(nanny_client.scheduler_info()["workers"])

    def feed():
        deadline = time.monotonic() + 120
        fd = open_writer(deadline)
        os.set_blocking(fd, True)
        # The text is read in windows of some megabytes: the result file is
        # begun once one is full.
        chunk = TEXT * ((1 << 20) // len(TEXT))
        while not leftovers(tmp_path / "out") and time.monotonic() < deadline:
            os.write(fd, chunk)
            time.sleep(0.01)
        seen["temporary"] = leftovers(tmp_path / "out")
        (tmp_path / "new").symlink_to(tmp_path / "whole.txt")
        os.replace(tmp_path / "new", link)
        killed = workers()
        nanny_client.run(corpus._end_worker, os.getpid(), wait=False)
        # Open, the pipe keeps the killed reader waiting until it is gone.
        while workers() & killed and time.monotonic() < deadline:
            time.sleep(0.05)
        os.close(fd)

    feeder = threading.Thread(target=feed)
    feeder.start()
    try:
        results = corpus.segment_files(built / "GBK.pdat", [link], tmp_path / "out", client=nanny_client)
    finally:
        feeder.join(150)
    assert seen["temporary"], "the task had not begun its result file"
    assert results[0]["ok"], results
    want = lexforge.segment_file(built / "GBK.pdat", SAMPLES / "text.gbk.txt", tmp_path / "want.seg")
    assert want["ok"]
    assert (tmp_path / "out" / "piped.txt.seg").read_bytes() == (tmp_path / "want.seg").read_bytes()
    assert leftovers(tmp_path / "out") == []


def test_a_cluster_without_workers_raises_instead_of_waiting(built, tmp_path):
    text = tmp_path / "a.txt"
    text.write_bytes(TEXT)
    with distributed.LocalCluster(n_workers=0, processes=False, dashboard_address=":0", silence_logs=50) as cluster, \
            distributed.Client(cluster) as c:
        begin = time.monotonic()
        with pytest.raises(corpus.NoWorkersError, match="no worker left on the cluster for 1 s; 1 of 1 files"):
            corpus.segment_files(built / "GBK.pdat", [text], tmp_path / "out", client=c, no_worker_timeout=1)
        assert time.monotonic() - begin < 30
