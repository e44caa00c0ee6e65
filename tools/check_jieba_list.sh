#!/usr/bin/env bash
# Real-size check of lexinspect: python3-jieba's dict.txt, converted to GBK,
# is built into a dictionary with lexforge 1; `lexinspect list` must give back
# exactly its distinct words (first tokens, in order of first appearance) with
# their ids, and `verify` must find the dictionary and its word list sound.
# Needs the Debian package python3-jieba (or JIEBA_DICT naming a dict.txt).
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/check_jieba_list.sh  (checks lexinspect on python3-jieba's dict.txt; env JIEBA_DICT, BUILD_DIR)"; exit 0 ;; esac
cd "$(dirname "$0")/.."
dict=${JIEBA_DICT:-/usr/lib/python3/dist-packages/jieba/dict.txt}
if [ ! -r "$dict" ]; then
  echo "no $dict: install python3-jieba or set JIEBA_DICT" >&2
  exit 2
fi
build=${BUILD_DIR:-build}
if [ ! -x "$build/bin/lexinspect" ] || [ ! -x "$build/bin/lexforge" ]; then
  gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DLEXFORGE_TESTS=OFF >/dev/null
  cmake --build "$build" -j 2 >/dev/null
fi
lex=$build/bin/lexforge
ins=$build/bin/lexinspect
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# GBK copy (lines GBK cannot hold are left out) and the expected listing.
python3 - "$dict" "$work/words.gbk.txt" "$work/expected.txt" <<'PY'
import sys
src, gbk_path, expected_path = sys.argv[1:4]
kept, dropped, seen, order = [], 0, set(), []
for line in open(src, encoding="utf-8"):
    try:
        kept.append(line.encode("gbk"))
    except UnicodeEncodeError:
        dropped += 1
        continue
    fields = kept[-1].split()  # the first token as "%s" takes it
    if fields and fields[0] not in seen:
        seen.add(fields[0])
        order.append(fields[0])
open(gbk_path, "wb").write(b"".join(kept))
with open(expected_path, "wb") as out:
    for i, w in enumerate(order):
        out.write(str(i).encode() + b"\t" + w + b"\n")
print(f"lines kept: {len(kept)}, not representable in GBK: {dropped}, distinct words: {len(order)}")
PY

$lex 1 "$work/words.gbk.txt" "$work/jieba.pdat" >/dev/null
$lex 2 "$work/words.gbk.txt" "$work/jieba.wordlist" "$work/jieba.pdat" >/dev/null
$ins stats "$work/jieba.pdat"

start=$(date +%s.%N)
$ins list "$work/jieba.pdat" >"$work/listed.txt"
end=$(date +%s.%N)
echo "list: $(wc -l <"$work/listed.txt") words in $(python3 -c "print(f'{$end - $start:.2f}')") s"
if ! cmp -s "$work/expected.txt" "$work/listed.txt"; then
  echo "FAIL: list differs from the distinct words of dict.txt" >&2
  diff "$work/expected.txt" "$work/listed.txt" | head -20 >&2
  exit 1
fi
echo "list: identical to the distinct words of dict.txt with their ids"

$ins list "$work/jieba.pdat" "$work/jieba.wordlist" >/dev/null
echo "list with the word list: every id's word matches"
$ins verify "$work/jieba.pdat" "$work/jieba.wordlist"
echo "PASS"
