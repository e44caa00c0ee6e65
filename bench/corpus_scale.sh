#!/usr/bin/env bash
# Corpus scale: segmentation of a 300 MB corpus in files of about 10 MB on 1
# and 2 threads (lexinspect segment -o, one file per thread) and on 1 and 2
# Dask workers (lexforge.corpus on a LocalCluster of worker processes), with
# lexforge 6 file by file beside them. Rounds are interleaved; medians.
#   BENCH_RUNS       rounds (default 5)
#   BENCH_BUILD_DIR  build and data directory (default build-bench)
#   CORPUS_MB        corpus size in MB (default 300), FILE_MB file size (10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-5}
data=$build/data
mkdir -p "$data"

for p in python3-jieba fortunes-zh manpages-zh python3-distributed python3-dask pybind11-dev python3-pybind11; do
  dpkg -s "$p" >/dev/null 2>&1 || { echo "needs the Debian package $p (bench/run installs the others)" >&2; exit 1; }
done

echo "== building (Release) in $build"
gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
command -v ccache >/dev/null && gen+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DLEXFORGE_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target lexforge lexinspect lexforge_python >/dev/null
bin=$build/bin

cd "$data"
# The dictionary and the 30 MB text, made as bench/run makes them.
[ -s dict.gbk.txt ] || iconv -f UTF-8 -t GBK /usr/lib/python3/dist-packages/jieba/dict.txt > dict.gbk.txt
if [ ! -s corpus.gbk ]; then
  echo "== data: corpus (fortunes-zh and manpages-zh, repeated to about 30 MB)"
  { cat /usr/share/games/fortunes/*.u8
    find /usr/share/man/zh_CN -name '*.gz' | LC_ALL=C sort | xargs zcat; } > corpus.once.u8
  : > corpus.u8
  while [ "$(stat -c %s corpus.u8)" -lt 30000000 ]; do cat corpus.once.u8 >> corpus.u8; done
  iconv -c -f UTF-8 -t GBK corpus.u8 > corpus.gbk || true
fi
[ -s mode1.pdat ] || "$bin/lexforge" 1 dict.gbk.txt mode1.pdat F >/dev/null 2>&1 </dev/null

# The many-file corpus: each file a 10 MB window of the text, each starting
# at another offset, so that no two files are alike.
mb=${CORPUS_MB:-300}
file_mb=${FILE_MB:-10}
files=$((mb / file_mb))
corpus=corpus.files.$mb
if [ "$(ls "$corpus" 2>/dev/null | wc -l)" -ne "$files" ]; then
  echo "== data: $files files of $file_mb MB in $corpus"
  rm -rf "$corpus" && mkdir "$corpus"
  /usr/bin/python3 - corpus.gbk "$corpus" "$files" "$file_mb" <<'PY'
import sys
text = open(sys.argv[1], "rb").read()
files, size = int(sys.argv[3]), int(sys.argv[4]) * 1000 * 1000
for i in range(files):
    start = (i * 7919 * 1000) % len(text)
    body = (text[start:] + text) * (size // len(text) + 2)
    open(f"{sys.argv[2]}/part{i:03d}.gbk", "wb").write(body[:size])
PY
fi

echo "== load before: $(uptime)"
PYTHONPATH=$build/python /usr/bin/python3 "$root/bench/corpus_scale.py" "$bin" "$data/mode1.pdat" "$data/$corpus" \
  "$data/scale.out" "$runs" | tee "$build/corpus_scale.md"
echo "== load after: $(uptime)"
