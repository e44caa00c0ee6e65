#!/usr/bin/env bash
# Times commands 2, 3 and 5 on the real word list (python3-jieba's dict.txt,
# converted to GBK) next to the time of merely reading the input and writing
# an output of the same size. Run on demand: bench/wordlist_lexicon.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
lex="$build/bin/lexforge"
src=/usr/lib/python3/dist-packages/jieba/dict.txt
[ -x "$lex" ] || { echo "build lexforge first ($lex)"; exit 1; }
[ -f "$src" ] || { echo "needs the python3-jieba package ($src)"; exit 1; }
out=out/bench && mkdir -p "$out"
iconv -f UTF-8 -t GBK "$src" > "$out/dict.gbk.txt"
tools/pos_tags_to_numbers.py "$out/dict.gbk.txt" > "$out/pos.gbk.txt" 2>/dev/null
cd "$out"   # the day's log of unknown words lands here

# Best of three runs: "wall cpu" seconds (cpu = user + system). On a shared
# machine the cpu figure is the steadier one.
best() {
  local bw= bc= w c
  for _ in 1 2 3; do
    read -r w c < <( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.3f\n", $1, $2 + $3 }')
    if [ -z "$bw" ] || awk -v a="$w" -v b="$bw" 'BEGIN { exit !(a < b) }'; then bw=$w; fi
    if [ -z "$bc" ] || awk -v a="$c" -v b="$bc" 'BEGIN { exit !(a < b) }'; then bc=$c; fi
  done
  printf '%s %s' "$bw" "$bc"
}
# What any command must do at least: read its text and the dictionary, write
# an output of the size it writes.
io() { cat "$1" dict.pdat > /dev/null; head -c "$2" /dev/zero > io.tmp; }

lex="../../$lex"
$lex 1 dict.gbk.txt dict.pdat >/dev/null
printf 'input: %s lines, %s bytes; dictionary %s bytes\n' "$(wc -l < dict.gbk.txt)" "$(wc -c < dict.gbk.txt)" \
  "$(wc -c < dict.pdat)"
printf '%-28s %7s %7s %10s %9s %9s\n' command wall cpu "out bytes" "io wall" "io cpu"
row() {  # name, output file, input text, command...
  local name=$1 file=$2 ref=$3; shift 3
  local t size base
  t=$(best "$@")
  size=$(wc -c < "$file")
  base=$(best io "$ref" "$size")
  printf '%-28s %7s %7s %10s %9s %9s\n' "$name" ${t% *} ${t#* } "$size" ${base% *} ${base#* }
}
row "2 word list, plain" dict.wordlist dict.gbk.txt $lex 2 dict.gbk.txt dict.wordlist dict.pdat
row "2 word list, scrambled (T)" dict.s.wordlist dict.gbk.txt $lex 2 dict.gbk.txt dict.s.wordlist dict.pdat T
row "3 unigram" dict.uni dict.gbk.txt $lex 3 dict.gbk.txt dict.uni dict.pdat
row "5 part of speech" dict.pos pos.gbk.txt $lex 5 pos.gbk.txt dict.pos dict.pdat
t=$(best $lex 0)
printf '%-28s %7s %7s\n' "lexforge 0 (start and exit)" ${t% *} ${t#* }
: > empty.txt
t=$(best $lex 3 empty.txt none.uni dict.pdat)
printf '%-28s %7s %7s\n' "dictionary load alone" ${t% *} ${t#* }
rm -f io.tmp empty.txt empty.txt.log
