#!/usr/bin/env bash
# End-to-end check of the GBK/UTF-8 word translator and command 7 on a real
# word list (default: python3-jieba's dict.txt).
#   tools/codetran_e2e.sh [-n WORDS] [-l LINES] [-d DICT] [-b BINDIR] WORKDIR
# Builds the six translator resources from the list as UTF-8 and as GBK
# (commands 1, 2, 4), converts generated UTF-8 text made of dictionary words
# to GBK with the translator and compares it with iconv, then runs command 7
# over the GBK-to-UTF-8 map and checks that every pair is written once.
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/codetran_e2e.sh [-n WORDS] [-l LINES] [-d DICT] [-b BINDIR] WORKDIR"; exit 0 ;; esac
export LC_ALL=C
words=0 lines=20000
dict=/usr/lib/python3/dist-packages/jieba/dict.txt
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin given_bin=
while getopts "n:l:d:b:" o; do
  case $o in
    n) words=$OPTARG ;; l) lines=$OPTARG ;; d) dict=$OPTARG ;; b) bin=$OPTARG given_bin=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
work=${1:?work directory}
# Without -b, the programs come from build/, built here.
if [ -z "$given_bin" ]; then
  . "$root/tools/build_programs.sh"
  build_programs "$root" lexforge lexforge-codetran
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
lex=$bin/lexforge
fail() { echo "FAIL: $*" >&2; exit 1; }
now() { date +%s.%N; }
timed() {  # label, command...
  local t0 t1
  t0=$(now)
  "${@:2}" >"$work/$1.out" 2>&1 || fail "$1 exited with $?"
  t1=$(now)
  awk -v a="$t0" -v b="$t1" -v l="$1" 'BEGIN { printf "%-22s %8.3f s\n", l, b - a }'
}
[ -r "$dict" ] || fail "no word list $dict"
cd "$work"
if [ "$words" -gt 0 ]; then head -n "$words" "$dict" >utf8.txt; else cp "$dict" utf8.txt; fi
iconv -f UTF-8 -t GBK utf8.txt >gbk.txt || fail "the word list does not convert to GBK"
[ "$(wc -l <utf8.txt)" = "$(wc -l <gbk.txt)" ] || fail "line counts differ after iconv"
echo "words: $(wc -l <utf8.txt) lines, $(wc -c <utf8.txt) bytes"

timed build-utf8-pdat "$lex" 1 utf8.txt UTF8.pdat
timed build-gbk-pdat "$lex" 1 gbk.txt GBK.pdat
timed build-utf8-wordlist "$lex" 2 utf8.txt UTF8.wordlist UTF8.pdat
timed build-gbk-wordlist "$lex" 2 gbk.txt GBK.wordlist GBK.pdat
timed build-utf2gbk-map "$lex" 4 UTF8.pdat UTF8.wordlist utf8.txt GBK.pdat GBK.wordlist gbk.txt UTF2GBK.map
timed build-gbk2utf-map "$lex" 4 GBK.pdat GBK.wordlist gbk.txt UTF8.pdat UTF8.wordlist utf8.txt GBK2UTF.map
for m in UTF2GBK GBK2UTF; do grep -q "Process OK!" "build-${m,,}-map.out" || fail "command 4 for $m.map"; done

# Text made only of dictionary words whose every character is itself a
# word, so forward maximum matching never strands a character.
python3 - "$lines" <<'PY' >text.utf8
import random, sys
words = [l.split()[0] for l in open("utf8.txt", encoding="utf-8") if l.split()]
vocab = set(words)
usable = [w for w in words if all(ord(c) > 0x7F and c in vocab for c in w)]
rng = random.Random(20240607)
for _ in range(int(sys.argv[1])):
    print("".join(rng.choice(usable) for _ in range(rng.randint(5, 25))))
PY
echo "text: $(wc -l <text.utf8) lines, $(wc -c <text.utf8) bytes"
t0=$(now); iconv -f UTF-8 -t GBK text.utf8 >text.iconv.gbk; t1=$(now)
size=$(wc -c <text.utf8)
awk -v a="$t0" -v b="$t1" -v n="$size" 'BEGIN { printf "%-22s %.1f MB/s\n", "iconv", n / (b - a) / 1e6 }'
LEXFORGE_DATA_DIR=$work "$bin/lexforge-codetran" u2g text.utf8 text.tran.gbk >codetran.out || fail "codetran"
printf '%-22s %s\n' "Utf8ToGbk" "$(cat codetran.out)"
cmp -s text.tran.gbk text.iconv.gbk || fail "Utf8ToGbk differs from iconv"
echo "Utf8ToGbk equals iconv"

timed reconcile env LEXFORGE_DATA_DIR="$work" "$lex" 7 pairs.txt GBK2UTF.map GBK.wordlist UTF8.wordlist
grep -q "Process OK!" reconcile.out || fail "command 7"
paste -d' ' <(awk '{print $1}' gbk.txt) <(awk '{print $1}' utf8.txt) | sort -u >pairs.expected
sort pairs.txt >pairs.sorted
cmp -s pairs.sorted pairs.expected || fail "command 7 does not write every pair once"
paste -d' ' GBK-modify.txt utf8-modify.txt | cmp -s - pairs.txt || fail "the modify files are not line-aligned with $work/pairs.txt"
echo "command 7 wrote $(wc -l <pairs.txt) pairs, each once"
echo "PASS"
