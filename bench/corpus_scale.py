"""Times segmentation of a directory of files, interleaved rounds, medians.

usage: corpus_scale.py BIN_DIR DICT.pdat CORPUS_DIR OUT_DIR ROUNDS

Rows: lexforge 6 file by file (the way before lexinspect segment -o);
lexinspect segment -o --format lexforge6 with --jobs 1 and 2; lexforge.corpus
segment_files on a LocalCluster of 1 and 2 worker processes (one thread
each; the cluster is started before the clock, the dictionary loaded by a
warm-up round). Every output is checked against lexforge 6 once.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

from distributed import Client, LocalCluster

import lexforge.corpus


def main():
    bin_dir, pdat, corpus_dir, out_root, rounds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
    files = sorted(os.path.join(corpus_dir, f) for f in os.listdir(corpus_dir))
    total = sum(os.path.getsize(f) for f in files)


    def fresh(name):
        d = os.path.join(out_root, name)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        return d


    def lexforge6_each():
        d = fresh("lexforge6")
        for f in files:
            subprocess.run([os.path.join(bin_dir, "lexforge"), "6", f, os.path.join(d, os.path.basename(f) + ".seg"),
                            pdat], stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL, check=True)


    def lexinspect(jobs):
        def run():
            d = fresh(f"threads{jobs}")
            subprocess.run([os.path.join(bin_dir, "lexinspect"), "segment", pdat, "--format", "lexforge6", "--jobs",
                            str(jobs), "-o", d, *files], stderr=subprocess.DEVNULL, check=True)
        return run


    clusters = {}


    def dask(workers):
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=":0",
                               silence_logs=40)
        client = Client(cluster)
        clusters[workers] = (cluster, client)

        def run():
            d = fresh(f"dask{workers}")
            results = lexforge.corpus.segment_files(pdat, files, d, client=client, format="lexforge6")
            assert all(r["ok"] for r in results), [r["error"] for r in results if not r["ok"]]
        run()  # each worker loads the dictionary
        return run


    rows = [("lexforge 6, file by file (threads inside each file)", lexforge6_each),
            ("lexinspect segment -o, --jobs 1", lexinspect(1)),
            ("lexinspect segment -o, --jobs 2", lexinspect(2)),
            ("lexforge.corpus, LocalCluster 1 worker", dask(1)),
            ("lexforge.corpus, LocalCluster 2 workers", dask(2))]

    times = {name: [] for name, _ in rows}
    for _ in range(rounds):
        for name, run in rows:
            begin = time.perf_counter()
            run()
            times[name].append(time.perf_counter() - begin)

    # Every way wrote the same files.
    for d in ("threads1", "threads2", "dask1", "dask2"):
        for f in files:
            name = os.path.basename(f) + ".seg"
            with open(os.path.join(out_root, "lexforge6", name), "rb") as a, open(os.path.join(out_root, d, name), "rb") as b:
                assert a.read() == b.read(), (d, name)

    for cluster, client in clusters.values():
        client.close()
        cluster.close()

    one = statistics.median(times["lexinspect segment -o, --jobs 1"])
    print(f"\n{len(files)} files, {total / 1e6:.0f} MB of GBK text; {rounds} interleaved rounds, medians; "
          f"load {os.getloadavg()[0]:.2f}\n")
    print("| way | median s | MB/s | vs one core |")
    print("|---|---|---|---|")
    for name, _ in rows:
        m = statistics.median(times[name])
        print(f"| {name} | {m:.2f} | {total / 1e6 / m:.0f} | {one / m:.2f}x |")


# Worker processes are spawned: they import this file and must not run it.
if __name__ == "__main__":
    main()
