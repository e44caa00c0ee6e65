#!/usr/bin/env bash
# Prepares the data of the TermSiftAPI benchmarks in a directory (kept there
# for later runs): terms.txt, every third word of python3-jieba's dict.txt
# without empty or repeated lines (the first $TERMS, default 100,000), and
# text.txt, Chinese UTF-8 text from fortunes-zh and manpages-zh without NUL
# bytes, repeated to $TEXT_BYTES (default 30,000,000) and cut at a line end.
#   bench/termsift_data.sh <data dir>
# Needs: python3-jieba fortunes-zh manpages-zh (apt).
set -euo pipefail
data=${1:?usage: termsift_data.sh <data dir>}
dict=/usr/lib/python3/dist-packages/jieba/dict.txt
terms_wanted=${TERMS:-100000}
text_bytes=${TEXT_BYTES:-30000000}
[[ -r $dict ]] || { echo "install python3-jieba" >&2; exit 2; }
mkdir -p "$data"
cd "$data"
stamp="$terms_wanted $text_bytes"
if [[ -s terms.txt && -s text.txt && $(cat stamp 2>/dev/null) == "$stamp" ]]; then exit 0; fi

awk 'NR % 3 == 1 && length($1) > 0 && !seen[$1]++ {print $1}' "$dict" >all_terms.txt
head -n "$terms_wanted" all_terms.txt >terms.txt
{
  cat /usr/share/games/fortunes/chinese /usr/share/games/fortunes/song100 /usr/share/games/fortunes/tang300
  find /usr/share/man/zh_CN /usr/share/man/zh_TW -name '*.gz' -type f | sort | xargs zcat
} | iconv -f UTF-8 -t UTF-8 -c | tr -d '\000' >base.txt
: >text.txt
while (($(stat -c %s text.txt) < text_bytes)); do cat base.txt >>text.txt; done
head -c "$text_bytes" text.txt >cut.txt
sed -i '$d' cut.txt
mv cut.txt text.txt
echo "$stamp" >stamp
