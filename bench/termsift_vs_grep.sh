#!/usr/bin/env bash
# Cross-check and speed of TermSiftAPI against GNU grep -F -o -f on the same
# UTF-8 text and terms: 100,000 words of python3-jieba's dict.txt over 30 MB
# of Chinese text from fortunes-zh and manpages-zh. The hit counts must be
# equal. Run on demand: bench/termsift_vs_grep.sh [build dir]
# Needs: python3-jieba fortunes-zh manpages-zh (apt), a built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
bench="$build/bin/termsift_bench"
dict=/usr/lib/python3/dist-packages/jieba/dict.txt
terms_wanted=${TERMS:-100000}
text_bytes=${TEXT_BYTES:-30000000}
[[ -x $bench ]] || { echo "build first: $bench is missing" >&2; exit 2; }
[[ -r $dict ]] || { echo "install python3-jieba" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every third word of the dictionary, no empty or duplicate line.
awk 'NR % 3 == 1 && length($1) > 0 && !seen[$1]++ {print $1}' "$dict" >"$work/all_terms.txt"
head -n "$terms_wanted" "$work/all_terms.txt" >"$work/terms.txt"

# Chinese text, valid UTF-8 without NUL bytes, repeated up to the size and
# cut at a line end.
{
  cat /usr/share/games/fortunes/chinese /usr/share/games/fortunes/song100 /usr/share/games/fortunes/tang300
  find /usr/share/man/zh_CN /usr/share/man/zh_TW -name '*.gz' -type f | sort | xargs zcat
} | iconv -f UTF-8 -t UTF-8 -c | tr -d '\000' >"$work/base.txt"
: >"$work/text.txt"
while (($(stat -c %s "$work/text.txt") < text_bytes)); do cat "$work/base.txt" >>"$work/text.txt"; done
head -c "$text_bytes" "$work/text.txt" >"$work/cut.txt"
sed -i '$d' "$work/cut.txt"
mv "$work/cut.txt" "$work/text.txt"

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
