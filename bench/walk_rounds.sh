#!/usr/bin/env bash
# Interleaved rounds of the walk rows beside their anchors, for a former and
# a current build: each round runs the former lexforge_bench, then the
# current one, and prints the load and each row's median CPU time (ms).
#   walk_rounds.sh FORMER_BENCH CURRENT_BENCH DATA_DIR [ROUNDS]
# DATA_DIR is bench/run's data directory (LEXFORGE_BENCH_DATA).
set -euo pipefail
former=$1 current=$2 data=$3 rounds=${4:-3}
for r in $(seq 1 "$rounds"); do
  for b in former current; do
    bin=$former; [ "$b" = current ] && bin=$current
    echo "round $r $b load $(cut -d' ' -f1-3 /proc/loadavg)"
    LEXFORGE_BENCH_DATA=$data "$bin" --benchmark_filter='Segment|DartsSegment|Search|Darts_' \
      --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
      awk '/_median/ {sub("_median", "", $1); print $1, $4}'
  done
done
