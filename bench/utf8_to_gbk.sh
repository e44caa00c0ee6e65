#!/usr/bin/env bash
# CCodeTran::Utf8ToGbk beside iconv on bench/run's small UTF-8 corpus, in
# interleaved rounds (load-noisy machines: only the ratio means much):
# each round takes the median CPU time of lexforge_bench's Utf8ToGbk row and
# the CPU time of iconv per pass (5 passes), then prints the medians.
# With BENCH_BIN_FORMER=dir the lexforge_bench there (a former build) is
# measured in the same rounds.
#   [BENCH_BIN=dir] [BENCH_BIN_FORMER=dir] bench/utf8_to_gbk.sh [BUILD_DIR] [ROUNDS]   (default build-bench, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
rounds=${2:-5}
data=$build/data
bin=${BENCH_BIN:-$build/bin}   # where lexforge_bench is, when built elsewhere
text=$data/corpus.small.u8
[ -s "$text" ] && [ -s "$data/codetran/UTF2GBK.map" ] || { echo "run bench/run first (data missing)"; exit 2; }
echo "load before: $(uptime)"
former=${BENCH_BIN_FORMER:-}
row() {   # median CPU time (ms) of the Utf8ToGbk row of the lexforge_bench in $1
  LEXFORGE_BENCH_DATA=$data "$1/lexforge_bench" --benchmark_filter=Utf8ToGbk \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median/ {print $4}'
}
ours=() theirs=() olds=()
for _ in $(seq "$rounds"); do
  ours+=("$(row "$bin")")
  [ -z "$former" ] || olds+=("$(row "$former")")
  t=$( { /usr/bin/time -f "%U %S" sh -c "for i in 1 2 3 4 5; do iconv -c -f UTF-8 -t GBK '$text' >/dev/null; done"; } 2>&1 | tail -1)
  theirs+=("$(echo "$t" | awk '{printf "%.3f", ($1 + $2) * 1000 / 5}')")
done
echo "load after: $(uptime)"
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
mo=$(median "${ours[@]}"); mt=$(median "${theirs[@]}")
mb=$(stat -L -c %s "$text")  # the data may be links to a shared directory
awk -v o="$mo" -v t="$mt" -v b="$mb" 'BEGIN {
  printf "| `Utf8ToGbk` | %.1f MB/s CPU | iconv %.1f MB/s CPU | %.2fx |\n", b / o / 1000, b / t / 1000, t / o }'
echo "rounds: ours ${ours[*]} ms; iconv ${theirs[*]} ms"
if [ -n "$former" ]; then
  mf=$(median "${olds[@]}")
  awk -v o="$mf" -v t="$mt" -v b="$mb" 'BEGIN {
    printf "| `Utf8ToGbk`, former build | %.1f MB/s CPU | iconv %.1f MB/s CPU | %.2fx |\n", b / o / 1000, b / t / 1000, t / o }'
  echo "rounds: former ${olds[*]} ms"
fi
