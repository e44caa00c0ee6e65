"""Segmentation and term scanning of many files on a Dask cluster.

segment_files() and scan_files() hand whole files to the workers of a
dask.distributed client (a LocalCluster on this machine when none is given),
one task per file, and return one result per file in the order given.

Files are read and written by the workers, not by the caller: the
dictionary, every input path and out_dir must name the same files on every
worker machine (a shared file system such as NFS, mounted at the same
place). Only paths and the per-file results pass through the scheduler.
Each worker process loads a dictionary once and keeps it (read-only) for
all the files it is given; its threads share it.

The caller sees the same paths too: relative paths are made absolute here
(against this process's working directory) before any task is sent, the
dictionary is checked here (it must exist and load) before a cluster is
used, and temporary files left in out_dir by tasks that were lost with
their worker are removed here at the end.

A result file appears only complete (written beside its target and then
renamed); out_dir is created when missing (its parent must exist), and
nothing is written outside it. A file that fails - missing, unreadable, its
result not writable, its task over `timeout` seconds - is reported in its
result ("ok" False, "error" the reason) and the others are still done. When
the cluster has had no worker for `no_worker_timeout` seconds, NoWorkersError
is raised instead of waiting on.

Command line (see --help):
    python3 -m lexforge.corpus segment [--scheduler ADDRESS] [--unigram U [--pos P]] DICT.pdat OUT FILE...
    python3 -m lexforge.corpus scan [--scheduler ADDRESS] DICT_DIR ENCODING OUT FILE...
"""
import argparse
import asyncio
import contextlib
import glob
import os
import socket
import sys
import threading
import tempfile
import time

from . import _lexforge

__all__ = ["segment_files", "scan_files", "output_paths", "NoWorkersError"]


class NoWorkersError(RuntimeError):
    """The cluster has had no worker for longer than no_worker_timeout."""

# Walks segment_files offers: None and "bytes" read the text byte by byte
# as lexforge 6 does, "gbk" and "utf-8" by whole characters.
SEGMENT_ENCODINGS = (None, "bytes", "gbk", "utf-8")
FORMATS = ("lines", "lexforge6")

# What a worker process keeps between tasks.
_lock = threading.Lock()
_dictionaries = {}  # (absolute path, device, inode, size, mtime) -> Dictionary
_sifts = {}         # (absolute dict_dir, encoding) -> TermSift; one at a time


def output_paths(paths, out_dir, suffix):
    """out_dir/NAME + suffix for each path (NAME: its last component).

    ValueError when a path names no file, two paths share a name or an
    output would be one of the inputs."""
    return _lexforge._output_paths(paths, out_dir, suffix)


# ---------------------------------------------------------------- on workers

def _dictionary(path):
    st = os.stat(path)
    # A dictionary rebuilt at the same path is a new file (renamed over the
    # old one), so the inode tells it apart even when size and time agree.
    key = (os.path.abspath(path), st.st_dev, st.st_ino, st.st_size, st.st_mtime_ns)
    with _lock:
        d = _dictionaries.get(key)
        if d is None:
            # A rebuilt dictionary replaces the old one.
            for k in [k for k in _dictionaries if k[0] == key[0]]:
                del _dictionaries[k]
            d = _dictionaries[key] = _lexforge.Dictionary.load(path)
        return d


def _sift(dict_dir, encoding):
    key = (os.path.abspath(dict_dir), encoding)
    with _lock:
        sift = _sifts.get(key)
        if sift is None:
            # The library holds one dictionary directory per process.
            for old in _sifts.values():
                old.close()
            _sifts.clear()
            sift = _sifts[key] = _lexforge.TermSift(dict_dir, encoding)
        return sift


def _make_dir(out_dir):
    if out_dir and not os.path.isdir(out_dir):
        try:
            os.mkdir(out_dir)
        except FileExistsError:
            pass


def _failed(path, output, error, **counts):
    return {"path": path, "output": output, "ok": False, "bytes": 0, "output_bytes": 0, **counts,
            "error": f"{os.fspath(path)}: {error}" if isinstance(error, Exception) else str(error)}


def _segment_task(path, output, dictionary_path, fmt, separator, encoding, cut=None):
    try:
        _make_dir(os.path.dirname(output))
        result = _lexforge.segment_file(_dictionary(dictionary_path), path, output, format=fmt,
                                        separator=separator, encoding=encoding, **(cut or {}))
    except Exception as e:  # reported with the file, never raised
        result = _failed(path, output, e, tokens=0)
    result["host"] = socket.gethostname()
    return result


def _scan_task(path, output, dict_dir, encoding):
    try:
        _make_dir(os.path.dirname(output))
        size = os.path.getsize(path)
        text = _sift(dict_dir, encoding).scan_file_text(path)
        data = _lexforge._result_file(os.fsencode(path), text, encoding)
        _lexforge._write_whole(output, data)
        lines = [line for line in text.split(b"\n") if line]
        result = {"path": path, "output": output, "ok": True, "bytes": size, "output_bytes": len(data),
                  "terms": len(lines), "hits": sum(int(line.split(b"\t")[2]) for line in lines),
                  "error": None}
    except Exception as e:
        result = _failed(path, output, e, terms=0, hits=0)
    result["host"] = socket.gethostname()
    return result


# ---------------------------------------------------------------- on the caller

@contextlib.contextmanager
def _client_for(client, workers=None):
    if client is not None:
        yield client
        return
    from distributed import Client, LocalCluster
    # One thread per worker process: each process loads the dictionary once
    # and the cores work side by side without sharing a lock. The dashboard
    # takes any free port, so that clusters side by side do not collide.
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster, \
            Client(cluster) as c:
        yield c


# Temporary files of the library's atomic outputs are named after their
# target: TARGET.lexforge-tmp-XXXXXX.
_TEMPORARY = ".lexforge-tmp-"


def _remove_temporaries(outputs):
    """Removes what tasks killed with their worker left beside our outputs."""
    for output in outputs:
        for leftover in glob.glob(glob.escape(output) + _TEMPORARY + "*"):
            with contextlib.suppress(OSError):
                os.remove(leftover)


def _executing(dask_worker):
    """The keys of the tasks running on a worker now."""
    return [ts.key for ts in dask_worker.state.executing]


async def _end_worker(pid):
    # A worker of another process is ended so that a task past its time
    # writes nothing more (its nanny starts a new one); one running in the
    # caller's own process cannot be.
    if os.getpid() != pid:
        os._exit(1)


def _wait(client, futures, timeout, no_worker_timeout, failed):
    """Waits for the futures; returns {index: failed result} of the tasks
    that ran past `timeout` seconds. NoWorkersError when the cluster has no
    worker for `no_worker_timeout` seconds."""
    pending = {f.key: k for k, f in enumerate(futures) if not f.done()}
    if not pending:
        return {}
    from distributed import wait
    started = {}   # key -> (time first seen running, worker address)
    timed_out = {}
    no_workers_since = None
    poll = 0.5 if timeout is None else min(0.5, max(0.05, timeout / 4))
    while pending:
        try:
            wait([futures[k] for k in pending.values()], timeout=poll, return_when="FIRST_COMPLETED")
        except (TimeoutError, asyncio.TimeoutError):  # nothing finished within poll
            pass
        pending = {key: k for key, k in pending.items() if not futures[k].done()}
        if not pending:
            break
        now = time.monotonic()
        workers = client.scheduler_info().get("workers", {})
        if workers:
            no_workers_since = None
        elif no_workers_since is None:
            no_workers_since = now
        elif no_worker_timeout is not None and now - no_workers_since >= no_worker_timeout:
            client.cancel([futures[k] for k in pending.values()])
            raise NoWorkersError(f"no worker left on the cluster for {no_worker_timeout:g} s; "
                                 f"{len(pending)} of {len(futures)} files not done")
        if timeout is None or not workers:
            continue
        running = client.run(_executing, on_error="return")
        for address, keys in running.items():
            for key in keys if isinstance(keys, list) else ():
                # First seen running, or running again elsewhere after its
                # worker was lost: its time starts now.
                if key in pending and started.get(key, (0, None))[1] != address:
                    started[key] = (now, address)
        for key, (since, address) in list(started.items()):
            if key in pending and now - since > timeout:
                k = pending.pop(key)
                futures[k].cancel()
                timed_out[k] = failed(k, f"timed out after {timeout:g} s")
                client.run(_end_worker, os.getpid(), workers=[address], wait=False)
    return timed_out


def _run(client, task, paths, outputs, failed_counts, timeout=None, no_worker_timeout=None, **kwargs):
    futures = client.map(task, paths, outputs, pure=False, **kwargs)

    def failed(k, why):
        return _failed(paths[k], outputs[k], f"{os.fspath(paths[k])}: {why}", **failed_counts)

    try:
        timed_out = _wait(client, futures, timeout, no_worker_timeout, failed)
        results = []
        for k, future in enumerate(futures):
            if k in timed_out:
                results.append(timed_out[k])
                continue
            try:
                results.append(future.result())
            except Exception as e:  # a task that failed on every worker it was given, say
                results.append(failed(k, f"task failed: {e!r}"))
        return results
    finally:
        _remove_temporaries(outputs)


def _absolute(paths, out_dir):
    return [os.path.abspath(os.fspath(p)) for p in paths], os.path.abspath(os.fspath(out_dir))


def _check_dictionary(dictionary_path):
    """The dictionary's absolute path, once it loaded here: a missing or
    damaged dictionary fails the call, not every file."""
    path = os.path.abspath(os.fspath(dictionary_path))
    try:
        _lexforge.Dictionary.load(path)
    except OSError as e:
        raise (type(e)(e.errno, f"dictionary not readable: {e.strerror}", path) if e.errno else
               type(e)(f"dictionary {path}: {e}")) from None
    except ValueError as e:
        raise ValueError(f"dictionary {e}" if path in str(e) else f"dictionary {path}: {e}") from None
    return path


def _check_cut(dictionary_path, fmt, separator, encoding, unigram, pos, tag_names, all_tags):
    """The most probable path's files as absolute paths, once they loaded
    here for the dictionary (None without unigram): a refused file fails the
    call, not every file."""
    if unigram is None and pos is None and tag_names is None and not all_tags:
        return None
    cut = {"unigram": unigram, "pos": pos, "tag_names": tag_names, "all_tags": all_tags}
    for key in ("unigram", "pos", "tag_names"):
        if cut[key] is not None:
            cut[key] = os.path.abspath(os.fspath(cut[key]))
    # Segmenting an empty file loads them as every task will.
    with tempfile.TemporaryDirectory() as tmp:
        empty = os.path.join(tmp, "empty")
        open(empty, "wb").close()
        result = _lexforge.segment_file(_dictionary(dictionary_path), empty, os.path.join(tmp, "out"), format=fmt,
                                        separator=separator, encoding=encoding, **cut)
        if not result["ok"]:
            raise OSError(result["error"])
    return cut


def segment_files(dictionary_path, paths, out_dir, *, encoding=None, client=None, format="lines", separator=" ",
                  timeout=None, no_worker_timeout=60.0, unigram=None, pos=None, tag_names=None, all_tags=False):
    """Segments each file into out_dir/NAME.seg (NAME: the path's last component).

    dictionary_path: a .pdat file (lexforge 1); format "lines" (each line's
    tokens joined by separator, line endings kept, as `lexinspect segment`
    gives them) or "lexforge6" (exactly what `lexforge 6` writes for the file);
    encoding None or "bytes" (the text is read byte by byte, as lexforge 6
    reads it), "gbk" or "utf-8" (whole characters, as `lexinspect segment
    --encoding`); client: a distributed.Client, else a LocalCluster (one worker
    process per core) is started and closed. timeout: seconds a file's task
    may run (None: no limit); one past it is reported failed and its worker
    process ended, so that it writes nothing more. no_worker_timeout: seconds
    without any worker before NoWorkersError (None: wait on). unigram (the
    dictionary's unigram file) cuts each line by the most probable path
    instead of forward maximum matching; pos (a part-of-speech file) adds each
    token's tag as "/TAG", tag_names and all_tags as `lexinspect segment`'s
    --tag-names and --all-tags; they are checked here with the dictionary.

    Paths are made absolute here. Returns, in the order of paths, {"path",
    "output", "ok", "bytes", "output_bytes", "tokens", "error", "host"} per
    file ("path" and "output" absolute). Before anything runs:
    FileNotFoundError (or the matching OSError) or ValueError for a
    dictionary that is missing or does not load, ValueError when two paths
    share a name or an argument is unusable.
    """
    if encoding not in SEGMENT_ENCODINGS:
        raise ValueError(f"encoding must be one of {SEGMENT_ENCODINGS}, not {encoding!r}")
    if format not in FORMATS:
        raise ValueError(f"format must be one of {FORMATS}, not {format!r}")
    if not isinstance(separator, (str, bytes)):
        raise TypeError("separator must be str or bytes")
    paths, out_dir = _absolute(paths, out_dir)
    outputs = output_paths(paths, out_dir, ".seg")
    if not paths:
        return []
    dictionary_path = _check_dictionary(dictionary_path)
    cut = _check_cut(dictionary_path, format, separator, encoding, unigram, pos, tag_names, all_tags)
    with _client_for(client) as c:
        return _run(c, _segment_task, paths, outputs, {"tokens": 0}, timeout, no_worker_timeout,
                    dictionary_path=dictionary_path, fmt=format, separator=separator, encoding=encoding, cut=cut)


def scan_files(dict_dir, encoding, paths, out_dir, client=None, *, timeout=None, no_worker_timeout=60.0):
    """Scans each file for the terms of a TermSift dictionary directory.

    dict_dir: a directory holding the user dictionary (it must be writable
    by the workers, as TermSift requires); encoding: 0 GBK, 1 UTF-8, 2 BIG5,
    3 GBK with traditional characters. Each file's result goes to
    out_dir/NAME.scan: a result file ("#termsift result", then "path TAB term
    TAB class TAB count TAB score" per term, highest score first), the lines
    that TermSift.scan_dir writes for that file with top=0.

    timeout and no_worker_timeout as for segment_files.

    Paths are made absolute here. Returns, in the order of paths, {"path",
    "output", "ok", "bytes", "output_bytes", "terms", "hits", "error",
    "host"} per file. NotADirectoryError (or FileNotFoundError) before
    anything runs when dict_dir is no directory.
    """
    if encoding not in (0, 1, 2, 3):
        raise ValueError(f"encoding must be 0, 1, 2 or 3, not {encoding!r}")
    paths, out_dir = _absolute(paths, out_dir)
    outputs = output_paths(paths, out_dir, ".scan")
    if not paths:
        return []
    dict_dir = os.path.abspath(os.fspath(dict_dir))
    if not os.path.isdir(dict_dir):
        os.stat(dict_dir)  # FileNotFoundError, PermissionError, ... when it is not there
        raise NotADirectoryError(f"dictionary directory {dict_dir}: not a directory")
    with _client_for(client) as c:
        return _run(c, _scan_task, paths, outputs, {"terms": 0, "hits": 0}, timeout, no_worker_timeout,
                    dict_dir=dict_dir, encoding=encoding)


# ---------------------------------------------------------------- command line

def _arguments(argv):
    p = argparse.ArgumentParser(
        prog="python3 -m lexforge.corpus",
        description="Segment or scan many files on a Dask cluster. Every worker reads and writes the "
                    "files itself: the dictionary, the inputs and OUT must be on a file system that "
                    "every worker sees under the same paths.")
    sub = p.add_subparsers(dest="command", required=True)

    def common(q):
        q.add_argument("--scheduler", metavar="ADDRESS",
                       help="scheduler of a running cluster (tcp://host:8786); without it a LocalCluster "
                            "is started on this machine")
        q.add_argument("--workers", type=int, metavar="N",
                       help="worker processes of the LocalCluster (default: one per core)")
        q.add_argument("--timeout", type=float, metavar="SECONDS",
                       help="fail a file whose task runs longer (its worker process is ended)")
        q.add_argument("--files-from", metavar="LIST",
                       help="read further input paths from LIST, one per line ('-': standard input)")

    s = sub.add_parser("segment", help="segment each FILE into OUT/NAME.seg")
    common(s)
    s.add_argument("--format", choices=FORMATS, default="lines",
                   help="lines: tokens joined by the separator, line endings kept (default); "
                        "lexforge6: what lexforge 6 writes for the file")
    s.add_argument("-s", "--separator", default=" ", help="token separator of the lines format")
    s.add_argument("--encoding", choices=[e for e in SEGMENT_ENCODINGS if e], default=None)
    s.add_argument("--unigram", metavar="U", help="cut each line by the most probable path over this unigram file")
    s.add_argument("--pos", metavar="P", help="with --unigram: each token's tag from this part-of-speech file")
    s.add_argument("--tag-names", metavar="F", help="with --pos: tag names instead of numbers")
    s.add_argument("--all-tags", action="store_true", help="with --pos: every tag of a word, not the first")
    s.add_argument("dictionary", metavar="DICT.pdat")
    s.add_argument("out_dir", metavar="OUT")
    s.add_argument("files", metavar="FILE", nargs="*")

    t = sub.add_parser("scan", help="scan each FILE for the terms of DICT_DIR into OUT/NAME.scan")
    common(t)
    t.add_argument("dict_dir", metavar="DICT_DIR")
    t.add_argument("encoding", metavar="ENCODING", type=int, choices=(0, 1, 2, 3),
                   help="0 GBK, 1 UTF-8, 2 BIG5, 3 GBK with traditional characters")
    t.add_argument("out_dir", metavar="OUT")
    t.add_argument("files", metavar="FILE", nargs="*")
    return p, p.parse_args(argv)


def _listed(files_from):
    stream = sys.stdin.buffer if files_from == "-" else open(files_from, "rb")
    with stream:
        return [os.fsdecode(line.rstrip(b"\r\n")) for line in stream if line.strip()]


def main(argv=None):
    parser, args = _arguments(argv)
    files = list(args.files)
    if args.files_from:
        files += _listed(args.files_from)
    if not files:
        parser.error("no input files")
    begin = time.monotonic()
    try:
        if args.scheduler:
            from distributed import Client
            client_cm = Client(args.scheduler)
        else:
            client_cm = _client_for(None, args.workers)
        with client_cm as client:
            if args.command == "segment":
                results = segment_files(args.dictionary, files, args.out_dir, encoding=args.encoding,
                                        client=client, format=args.format, separator=os.fsencode(args.separator),
                                        timeout=args.timeout, unigram=args.unigram, pos=args.pos,
                                        tag_names=args.tag_names, all_tags=args.all_tags)
                count, noun = sum(r["tokens"] for r in results), "tokens"
            else:
                results = scan_files(args.dict_dir, args.encoding, files, args.out_dir, client=client,
                                     timeout=args.timeout)
                count, noun = sum(r["hits"] for r in results), "hits"
    except (ValueError, OSError, NoWorkersError) as e:
        print(f"lexforge.corpus: {e}", file=sys.stderr)
        return 2
    failed = [r for r in results if not r["ok"]]
    for r in failed:
        print(f"lexforge.corpus: {r['error']}", file=sys.stderr)
    seconds = time.monotonic() - begin
    mb = sum(r["bytes"] for r in results) / 1e6
    verb = "segmented" if args.command == "segment" else "scanned"
    print(f"lexforge.corpus: {verb} {len(results) - len(failed)} of {len(results)} files, {mb:.1f} MB, "
          f"{count} {noun} in {seconds:.2f} s ({mb / seconds if seconds > 0 else 0:.1f} MB/s)"
          + (f"; {len(failed)} failed" if failed else ""), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    # Run from the importable module, so that the tasks reach the workers by
    # name rather than as copies of this script's functions.
    from lexforge.corpus import main as _main
    sys.exit(_main())
