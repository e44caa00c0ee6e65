#!/usr/bin/env bash
# Checks the character-aware segmentation on real text: python3-jieba's word
# list built into byte-mode dictionaries (GBK and UTF-8) with lexforge 1,
# fortunes-zh and manpages-zh as text in both encodings. For each: no token
# boundary inside a character and the tokens join to the text; prints the
# byte walk's figures beside it and both speeds. Uses bench/run's data when
# it is there (build-bench/data), else makes its own.
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/check_char_segments.sh  (env BUILD_DIR, RUNS)"; exit 0 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${BUILD_DIR-}" ]; then
  build=$BUILD_DIR
  cmake --build "$build" --target check_char_segments lexforge >/dev/null
else
  build=$root/build
  . "$root/tools/build_programs.sh"
  build_programs "$root" check_char_segments lexforge
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$root/build-bench/data
cd "$work"
if [ -s "$data/dict.gbk.txt" ]; then cp "$data/dict.gbk.txt" dict.gbk.txt
else iconv -f UTF-8 -t GBK /usr/lib/python3/dist-packages/jieba/dict.txt > dict.gbk.txt; fi
cp /usr/lib/python3/dist-packages/jieba/dict.txt dict.u8.txt
if [ -s "$data/corpus.once.u8" ]; then cp "$data/corpus.once.u8" text.u8
else { cat /usr/share/games/fortunes/*.u8
       find /usr/share/man/zh_CN -name '*.gz' | LC_ALL=C sort | xargs zcat; } > text.u8; fi
iconv -c -f UTF-8 -t GBK text.u8 > text.gbk || true
"$build/bin/lexforge" 1 dict.gbk.txt gbk.pdat </dev/null >/dev/null 2>&1
"$build/bin/lexforge" 1 dict.u8.txt u8.pdat </dev/null >/dev/null 2>&1
status=0
"$build/bin/check_char_segments" gbk gbk.pdat text.gbk "${RUNS:-5}" || status=1
echo
"$build/bin/check_char_segments" utf-8 u8.pdat text.u8 "${RUNS:-5}" || status=1
exit $status
