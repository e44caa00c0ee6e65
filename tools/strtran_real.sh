#!/usr/bin/env bash
# Real-data check of command 9: opencc's traditional-to-simplified tables
# (packages opencc, libopencc-data) as a GBK pair file, built with command 9,
# then a text made of table entries transformed by the dictionary and by
# `opencc -c t2s.json`; reports how many lines differ and shows some.
#   tools/strtran_real.sh [-l LINES] [-t TABLEDIR] [-b BINDIR] WORKDIR
# With -t, TABLEDIR holds ready text tables TSPhrases.txt and
# TSCharacters.txt and opencc is not run (the comparison is skipped).
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/strtran_real.sh [-l LINES] [-t TABLEDIR] [-b BINDIR] WORKDIR"; exit 0 ;; esac
export LC_ALL=C
lines=20000 tables=
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin given_bin=
while getopts "l:t:b:" o; do
  case $o in
    l) lines=$OPTARG ;; t) tables=$OPTARG ;; b) bin=$OPTARG given_bin=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
work=${1:?work directory}
# Without -b, the programs come from build/, built here.
if [ -z "$given_bin" ]; then
  . "$root/tools/build_programs.sh"
  build_programs "$root" lexforge lexforge-strtran
fi
mkdir -p "$work/dict"
work=$(cd "$work" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
now() { date +%s.%N; }
secs() { awk "BEGIN{printf \"%.2f\", $2 - $1}"; }

if [ -z "$tables" ]; then
  command -v opencc_dict >/dev/null || fail "opencc_dict missing (package opencc)"
  # The tables come with the opencc library package; look them up by name.
  ocd=$(dpkg -S 'TSCharacters.ocd2' 2>/dev/null | head -1 | cut -d' ' -f2- || true)
  [ -n "$ocd" ] || ocd=/usr/share/opencc/TSCharacters.ocd2
  data=$(dirname "$ocd")
  for t in TSPhrases TSCharacters; do
    opencc_dict -i "$data/$t.ocd2" -o "$work/$t.txt" -f ocd2 -t text
  done
  tables=$work
fi
# Phrases first, as opencc's group dictionary asks them first.
python3 "$root/tools/strtran_pairs.py" "$work/pairs.txt" "$tables/TSPhrases.txt" "$tables/TSCharacters.txt"

word=$(head -1 "$work/pairs.txt" | cut -d' ' -f1)
t0=$(now)
echo "$word" | "$bin/lexforge" 9 "$work/pairs.txt" "$work/dict/" >"$work/command9.out" 2>&1 ||
  fail "command 9 exited with $?"
t1=$(now)
expected=$(head -1 "$work/pairs.txt" | cut -d' ' -f2-)
tail -1 "$work/command9.out" | grep -qxF -- "$word->$expected" || fail "test line: $(tail -1 "$work/command9.out")"
for f in Xing.pdat Xing.wordlist Zi.pdat Zi.wordlist Xing2Zi.map; do
  [ -s "$work/dict/$f" ] || fail "dict/$f missing"
done
echo "pairs $(wc -l <"$work/pairs.txt"); command 9 $(secs "$t0" "$t1") s;" \
  "resources $(du -cb "$work"/dict/* | tail -1 | cut -f1) bytes"

compare() {  # text option (empty or --mixed)
python3 "$root/tools/strtran_text.py" $1 "$work/pairs.txt" "$lines" 1 "$work/text.gbk" "$work/text.utf8"
"$bin/lexforge-strtran" "$work/dict/" "$work/text.gbk" "$work/ours.gbk"
if [ -n "${data:-}" ]; then
  opencc -c t2s.json -i "$work/text.utf8" -o "$work/opencc.utf8"
  iconv -c -f UTF-8 -t GBK "$work/opencc.utf8" >"$work/opencc.gbk" || true
  total=$(wc -l <"$work/text.gbk")
  differ=$(paste -d'\n' "$work/ours.gbk" "$work/opencc.gbk" | paste - - -d'\t' | awk -F'\t' '$1 != $2' | wc -l)
  echo "text lines $total, bytes $(wc -c <"$work/text.gbk"); lines that differ from opencc: $differ"
  # The dictionary drops tabs and the blanks that begin a line.
  sed -e 's/\t//g' -e 's/^ *//' "$work/opencc.gbk" >"$work/opencc.trimmed"
  rest=$(paste -d'\n' "$work/ours.gbk" "$work/opencc.trimmed" | paste - - -d'\t' | awk -F'\t' '$1 != $2' | wc -l)
  echo "lines that still differ once tabs and line-leading blanks are taken out of opencc's: $rest"
  # Show the first few differences (as UTF-8) with the traditional input.
  python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
src = open(w + "/text.gbk", "rb").read().decode("gbk").split("\n")
ours = open(w + "/ours.gbk", "rb").read().decode("gbk").split("\n")
theirs = open(w + "/opencc.gbk", "rb").read().decode("gbk").split("\n")
shown = 0
for s, o, t in zip(src, ours, theirs):
    if o != t and shown < 5:
        at = next(i for i in range(min(len(o), len(t)) + 1) if i >= min(len(o), len(t)) or o[i] != t[i])
        print(f"  input {s}\n  ours   {o}\n  opencc {t}\n  first difference at character {at}")
        shown += 1
PY
fi
}
echo "== text of table entries only"
compare ""
[ "${differ:-0}" = 0 ] || fail "entries-only text differs from opencc"
echo "== text with blanks, tabs, ASCII and punctuation between entries"
compare --mixed
[ "${rest:-0}" = 0 ] || fail "mixed text differs from opencc beyond tabs and leading blanks"
echo "OK"
