#!/usr/bin/env bash
# Checks the trie on real data: python3-jieba's word list (GBK) must be found
# word by word with the ids of first occurrence, and segmenting a real GBK
# text must give back its bytes. Uses the data that bench/run prepares when
# it is there; otherwise makes what it needs (python3-jieba, fortunes-zh).
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/check_real_list.sh  (checks the trie on the jieba list and a real GBK text; env BUILD_DIR)"; exit 0 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -x "$build/bin/check_real_list" ] || cmake --build "$build" --target check_real_list >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$root/build-bench/data
if [ -s "$data/dict.gbk.txt" ] && [ -s "$data/corpus.gbk" ]; then
  list=$data/dict.gbk.txt
  text=$data/corpus.gbk
else
  list=$work/dict.gbk.txt
  text=$work/text.gbk
  iconv -f UTF-8 -t GBK /usr/lib/python3/dist-packages/jieba/dict.txt > "$list"
  cat /usr/share/games/fortunes/*.u8 | iconv -c -f UTF-8 -t GBK > "$text" || true
fi
"$build/bin/check_real_list" "$list" "$text"
