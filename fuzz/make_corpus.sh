#!/usr/bin/env bash
# Remakes the seed inputs of fuzz/corpus/<target>/ from files that our own
# lexforge commands write from samples/. Needs a built lexforge
# (BUILD_DIR, default build). Seeds are named seed-*; kept crash inputs
# (crash-*, leak-*, timeout-*, oom-*) are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
lexforge=$root/${BUILD_DIR:-build}/bin/lexforge
[ -x "$lexforge" ] || { echo "build lexforge first: $lexforge" >&2; exit 1; }
c=$root/fuzz/corpus
w=$(mktemp -d)
trap 'rm -rf "$w"' EXIT
cd "$w"
s=$root/samples

# Valid resources from the commands.
"$lexforge" 1 "$s/words.gbk.txt" words.pdat >/dev/null
"$lexforge" 2 "$s/words.gbk.txt" words.wordlist words.pdat >/dev/null
"$lexforge" 2 "$s/words.gbk.txt" words-s.wordlist words.pdat T >/dev/null
awk '{print $1}' "$s/t2s_pairs.gbk.txt" > trad.txt
awk '{print $2}' "$s/t2s_pairs.gbk.txt" > simp.txt
"$lexforge" 1 trad.txt trad.pdat >/dev/null
"$lexforge" 1 simp.txt simp.pdat >/dev/null
"$lexforge" 2 trad.txt trad.wordlist trad.pdat >/dev/null
"$lexforge" 2 simp.txt simp.wordlist simp.pdat >/dev/null
"$lexforge" 4 trad.pdat trad.wordlist trad.txt simp.pdat simp.wordlist simp.txt t2s.map >/dev/null
echo x | "$lexforge" 9 "$s/t2s_pairs.gbk.txt" st- >/dev/null
mkdir -p hp && "$lexforge" 8 "$s/hanzi_pinyin.gbk.txt" hp >/dev/null
python3 "$root/tools/pos_tags_to_numbers.py" "$s/words.gbk.txt" > pos.txt 2>/dev/null

seed() {  # seed TARGET NAME < bytes
  mkdir -p "$c/$1"
  cat > "$c/$1/seed-$2"
}
line=$(head -1 "$s/text.gbk.txt")
printf '%s' "$line" > text1.txt
head -c 120 "$s/text.gbk.txt" > text2.txt

python3 "$root/fuzz/pack_seed.py" 0 words.pdat text1.txt | seed pdat_load words
python3 "$root/fuzz/pack_seed.py" 1 words.pdat text2.txt | seed pdat_load words-fixed
python3 "$root/fuzz/pack_seed.py" 1 st-Xing.pdat text1.txt | seed pdat_load xing
python3 "$root/fuzz/pack_seed.py" 0 hp/hanzi.pdat text2.txt | seed pdat_load hanzi
python3 "$root/fuzz/pack_seed.py" 0 hp/pinyin.pdat /dev/null | seed pdat_load pinyin-notext

for f in words.wordlist words-s.wordlist trad.wordlist st-Xing.wordlist st-Zi.wordlist hp/hanzi.wordlist \
    hp/pinyin.wordlist; do
  seed wordlist_load "$(basename "$f")" < "$f"
done
for f in t2s.map st-Xing2Zi.map hp/hanzi2pinyin.map; do seed map_load "$(basename "$f")" < "$f"; done

# Text, then "\0FILE\0" and an extra file where the target reads one.
sep() { printf '\0FILE\0'; }
seed codetran_convert gbk < "$s/text.gbk.txt"
iconv -f GBK -t UTF-8 "$s/text.gbk.txt" | seed codetran_convert utf8
{ iconv -f GBK -t UTF-8 "$s/text.gbk.txt"; sep; cat t2s.map; } | seed codetran_convert utf8-map
{ printf '^^abc^^ \xD6\xD0\xB9\xFA^^x\r\n'; sep; cat hp/hanzi2pinyin.map; } | seed codetran_convert carets-map
awk '{print $1}' "$s/t2s_pairs.gbk.txt" | seed strtran_convert trad
{ cat trad.txt; sep; printf 'M'; cat st-Xing2Zi.map; } | seed strtran_convert trad-map
{ cat trad.txt; sep; printf 'W'; cat st-Zi.wordlist; } | seed strtran_convert trad-list
printf 'ab^^ab^^abd\r\n\tcolor ^abx xab' | seed strtran_convert carets

# Text imports; the first byte of some picks a mode or setting.
for m in 0 1 2 4; do { echo "$m"; cat "$s/words.gbk.txt"; } | seed import_pdat "words-$m"; done
{ printf '1\n\xEF\xBB\xBFab\r\n\n  \t\nabc\tx\n"q"\n'; head -c 5000 /dev/zero | tr '\0' 'a'; } | seed import_pdat long-no-eol
for m in 0 1 2 3; do { echo "$m"; cat "$s/words.gbk.txt"; } | seed import_wordlist "words-$m"; done
seed import_unigram words < "$s/words.gbk.txt"
printf '\xD6\xD0\xB9\xFA 5\n\n\xD6\xD0\xB9\xFA 3\n\xD6\xD0\xB9\xFA\n\xD6\xD0\xB9\xFA 99999999999' | seed import_unigram repeats-no-eol
seed import_pos tags < pos.txt
printf '\xD6\xD0\xB9\xFA 300 10\n\xD6\xD0\xB9\xFA -1 40\n\n\xD6\xD0\xB9\xFA\0 1 2\nab 1' | seed import_pos odd
seed import_pairs hanzi < "$s/hanzi_pinyin.gbk.txt"
{ cat trad.txt; sep; cat simp.txt; } | seed import_pairs parallel
{ echo 1; cat "$s/words.gbk.txt"; } | seed import_pairs same-dict
seed import_strtran t2s < "$s/t2s_pairs.gbk.txt"
{ printf 'ab x y\nabd\n  \n\xEF\xBB\xBFab  x\t\ty \n'; head -c 11000 /dev/zero | tr '\0' 'b'; } | seed import_strtran long-no-eol
seed import_hanzi hanzi < "$s/hanzi_pinyin.gbk.txt"
printf '\xD6\xD0 zhong1\n\xD6\xD0\n\xD6\xD0 ZHONG1\n\0 x\n\xB9\xFA guo2' | seed import_hanzi odd-no-eol
echo "seeds in $c"
