#!/usr/bin/env bash
# Sets up, builds and runs lexforge on the bundled samples; results go to out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DLEXFORGE_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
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
