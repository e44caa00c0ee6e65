#!/usr/bin/env bash
# Sets up, builds and runs lexforge on the bundled samples; results go to out/demo/.
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/demo.sh  (builds lexforge and runs every command on samples/; files in out/demo/)"; exit 0 ;; esac
cd "$(dirname "$0")/.."
tools/setup.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target lexforge lexinspect >/dev/null
lex=build/bin/lexforge
out=out/demo
rm -rf "$out" && mkdir -p "$out"

# Shows a GBK file as UTF-8 with tokens separated by " | ".
show_tokens() {
  python3 -c 'import sys
data = open(sys.argv[1], "rb").read()
print(" | ".join(t.decode("gbk", "replace") for t in data.rstrip(b"\n").split(b"\t") if t))' "$1"
}

echo "== command 1: build a dictionary from samples/words.gbk.txt"
$lex 1 samples/words.gbk.txt "$out/words.pdat" | tr '\r' '\n' | grep -v Completed || true
ls -l "$out/words.pdat"

echo "== command 6: segment samples/text.gbk.txt"
$lex 6 samples/text.gbk.txt "$out/text.seg" "$out/words.pdat"
# Command 1 builds byte-mode dictionaries: a character that begins no word is
# cut into its bytes, shown here as U+FFFD.
show_tokens "$out/text.seg"
echo "-- the same text by whole GBK characters (lexinspect segment --encoding gbk):"
build/bin/lexinspect segment "$out/words.pdat" --encoding gbk --terminal-encoding bytes -s ' | ' \
  <samples/text.gbk.txt | iconv -f GBK -t UTF-8

echo "== command 2: word list data file (scrambled)"
$lex 2 samples/words.gbk.txt "$out/words.wordlist" "$out/words.pdat" T | tail -n 1
echo "== command 3: unigram table (its report lands beside its input)"
cp samples/words.gbk.txt "$out/freq.gbk.txt"
$lex 3 "$out/freq.gbk.txt" "$out/words.uni" "$out/words.pdat"
ls -l "$out/words.uni" "$out/freq.gbk.txt.log"
echo "== command 5: part-of-speech dictionary"
tools/pos_tags_to_numbers.py samples/words.gbk.txt > "$out/pos.gbk.txt"
$lex 5 "$out/pos.gbk.txt" "$out/words.pos" "$out/words.pdat"
ls -l "$out/words.pos"

echo "== commands 2 and 4: UTF-8 twin of the sample words, word lists, maps both ways"
mkdir -p "$out/data"
(
  cd "$out/data"
  lex=$OLDPWD/$lex words=$OLDPWD/samples/words.gbk.txt
  iconv -f GBK -t UTF-8 "$words" >words.utf8.txt
  $lex 1 "$words" GBK.pdat >/dev/null && $lex 1 words.utf8.txt UTF8.pdat >/dev/null
  $lex 2 "$words" GBK.wordlist GBK.pdat | tr '\r' '\n' | grep Success
  $lex 2 words.utf8.txt UTF8.wordlist UTF8.pdat | tr '\r' '\n' | grep Success
  $lex 4 UTF8.pdat UTF8.wordlist words.utf8.txt GBK.pdat GBK.wordlist "$words" UTF2GBK.map
  $lex 4 GBK.pdat GBK.wordlist "$words" UTF8.pdat UTF8.wordlist words.utf8.txt GBK2UTF.map
)
echo "== command 7: every GBK-to-UTF-8 pair once, back-converting candidates first"
(cd "$out" && LEXFORGE_DATA_DIR=data "$OLDPWD/$lex" 7 pairs.txt data/GBK2UTF.map data/GBK.wordlist data/UTF8.wordlist)
paste -d" " <(iconv -f GBK -t UTF-8 "$out/GBK-modify.txt") "$out/utf8-modify.txt" | head -5

echo "== command 9: string transformation dictionary from samples/t2s_pairs.gbk.txt"
mkdir -p "$out/t2s"
# The test word (traditional, GBK) is read from standard input.
printf '中國銀行發展經濟\n' | iconv -f UTF-8 -t GBK |
  $lex 9 samples/t2s_pairs.gbk.txt "$out/t2s/" | iconv -f GBK -t UTF-8

echo "== command 8: hanzi/pinyin resources from samples/hanzi_pinyin.gbk.txt"
mkdir -p "$out/pinyin"
# The two reports are written to the working directory.
(cd "$out" && "$OLDPWD/$lex" 8 "$OLDPWD/samples/hanzi_pinyin.gbk.txt" pinyin)
ls "$out/pinyin"
echo "-- 单音字.txt (single reading)"; iconv -f GBK -t UTF-8 "$out/单音字.txt"
echo "-- 多音字.txt (several readings)"; iconv -f GBK -t UTF-8 "$out/多音字.txt"
