#!/usr/bin/env bash
# SearchN against the Darts anchor, a former and the current lexforge_bench
# in alternating rounds: per round and build the median CPU time of the
# word and non-word rows and of the anchor's rows in the same run, their
# ratios, and the load.
#   search_rounds.sh FORMER_LEXFORGE_BENCH CURRENT_LEXFORGE_BENCH DATA_DIR [ROUNDS]
set -euo pipefail
former=$1 current=$2 data=$3 rounds=${4:-3}
one() {  # bench: prints "words nonwords dartsWords dartsNonWords" medians (ms, CPU)
  LEXFORGE_BENCH_DATA=$data "$1" --benchmark_filter='BM_Search_|BM_Anchor_Darts_(Non)?Words' \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ { gsub(/"/, "", $1); t[$1] = $4 }
      END { printf "%.2f %.2f %.2f %.2f", t["BM_Search_Words_median"], t["BM_Search_NonWords_median"],
            t["BM_Anchor_Darts_Words_median"], t["BM_Anchor_Darts_NonWords_median"] }'
}
echo "build round load words/darts ms nonwords/darts ms"
for r in $(seq 1 "$rounds"); do
  for b in former current; do
    bin=$former; [ "$b" = current ] && bin=$current
    load=$(cut -d' ' -f1 /proc/loadavg)
    read -r w n dw dn <<<"$(one "$bin")"
    awk -v b=$b -v r=$r -v l="$load" -v w=$w -v n=$n -v dw=$dw -v dn=$dn \
      'BEGIN { printf "%s %d %s %s/%s: %.2fx %s/%s: %.2fx\n", b, r, l, w, dw, w / dw, n, dn, n / dn }'
  done
done
