#!/usr/bin/env bash
# Cross-check and speed of TermSiftAPI against GNU grep -F -o -f on the same
# UTF-8 text and terms: 100,000 words of python3-jieba's dict.txt over 30 MB
# of Chinese text from fortunes-zh and manpages-zh. The hit counts must be
# equal. Run on demand: bench/termsift_vs_grep.sh [build dir]
# (data from bench/termsift_data.sh, kept in $TERMSIFT_DATA, default
# <build dir>/termsift-data).
# Needs: python3-jieba fortunes-zh manpages-zh (apt), a built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
bench="$build/bin/termsift_bench"
[[ -x $bench ]] || { echo "build first: $bench is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=${TERMSIFT_DATA:-$build/termsift-data}
bench/termsift_data.sh "$data"
cp "$data/terms.txt" "$data/text.txt" "$work/"

size=$(stat -c %s "$work/text.txt")
echo "terms: $(wc -l <"$work/terms.txt")  text: $size bytes"

export LC_ALL=C.UTF-8
start=$(date +%s.%N)
grep_hits=$(grep -F -o -f "$work/terms.txt" "$work/text.txt" | wc -l)
end=$(date +%s.%N)
grep_s=$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')

start=$(date +%s.%N)
"$bench" "$work/terms.txt" "$work/text.txt" 1 >"$work/bench.out"
end=$(date +%s.%N)
total_s=$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')
cat "$work/bench.out"
ts_hits=$(awk '$1 == "hits" {print $2}' "$work/bench.out")
scan_ms=$(awk '$1 == "scan_ms" {print $2}' "$work/bench.out")

printf 'grep -F -o -f: %d hits in %.2f s (%.1f MB/s)\n' "$grep_hits" "$grep_s" "$(awk -v s="$size" -v t="$grep_s" 'BEGIN {print s / 1e6 / t}')"
printf 'TermSiftAPI:   %d hits, scan %.2f s, whole run with import and build %.2f s\n' "$ts_hits" \
  "$(awk -v m="$scan_ms" 'BEGIN {print m / 1000}')" "$total_s"
if [[ $grep_hits != "$ts_hits" ]]; then
  echo "MISMATCH: grep $grep_hits, TermSiftAPI $ts_hits" >&2
  exit 1
fi
echo "hit counts agree"
