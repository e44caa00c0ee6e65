#!/usr/bin/env bash
# Real-data check of command 8: the kMandarin readings of Unihan (package
# unicode-data) as GBK "hanzi pinyin" lines, built with command 8; the two
# reports must equal those worked out from the source file.
#   tools/hanzi_pinyin_real.sh [-n LIMIT] [-u UNIHAN] [-b BINDIR] WORKDIR
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/hanzi_pinyin_real.sh [-n LIMIT] [-u UNIHAN] [-b BINDIR] WORKDIR"; exit 0 ;; esac
export LC_ALL=C
limit=() unihan=/usr/share/unicode/Unihan_Readings.txt.bz2
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin given_bin=
while getopts "n:u:b:" o; do
  case $o in
    n) limit=(-n "$OPTARG") ;; u) unihan=$OPTARG ;; b) bin=$OPTARG given_bin=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
work=${1:?work directory}
# Without -b, the programs come from build/, built here.
if [ -z "$given_bin" ]; then
  . "$root/tools/build_programs.sh"
  build_programs "$root" lexforge
fi
mkdir -p "$work/out"
work=$(cd "$work" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -r "$unihan" ] || fail "$unihan missing (package unicode-data)"

python3 "$root/tools/hanzi_pinyin_lines.py" "${limit[@]}" "$unihan" "$work/hanzi_pinyin.txt" \
  "$work/expected_single.txt" "$work/expected_multi.txt"
single=$(python3 -c 'print("\u5355\u97f3\u5b57.txt")')
multi=$(python3 -c 'print("\u591a\u97f3\u5b57.txt")')
rm -f "$work/$single" "$work/$multi"
t0=$(date +%s.%N)
(cd "$work" && "$bin/lexforge" 8 hanzi_pinyin.txt out) >"$work/command8.out" 2>&1 || fail "command 8 exited with $?"
t1=$(date +%s.%N)
grep -q "Failed" "$work/command8.out" && fail "command 8: $(grep Failed "$work/command8.out")"
for f in pinyin.pdat pinyin.wordlist hanzi.pdat hanzi.wordlist hanzi2pinyin.map; do
  [ -s "$work/out/$f" ] || fail "out/$f missing"
done
cmp "$work/expected_single.txt" "$work/$single" || fail "single-reading report differs"
cmp "$work/expected_multi.txt" "$work/$multi" || fail "multi-reading report differs"
echo "lines $(wc -l <"$work/hanzi_pinyin.txt"), single-reading $(wc -l <"$work/$single") characters," \
  "multi-reading $(wc -l <"$work/$multi") lines for $(cut -f1 "$work/$multi" | uniq | wc -l) characters;" \
  "command 8 $(awk "BEGIN{printf \"%.2f\", $t1 - $t0}") s; resources $(du -cb "$work"/out/* | tail -1 | cut -f1) bytes"
echo "OK"
