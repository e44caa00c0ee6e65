#!/usr/bin/env bash
# TermSiftAPI beside Hyperscan (Debian's libhyperscan-dev) on the data of
# bench/termsift_data.sh: 100,000 jieba words over 30 MB of Chinese UTF-8.
# Every round runs, one after the other: TS_ScanFile (the whole call, the
# file's reading included), Hyperscan (compile, then hs_scan over the text
# in memory), the automaton alone over the text in memory, and TS_ScanDir
# over the text cut into 301 files with one thread and with all; with
# FORMER=<source tree of an earlier commit, built in FORMER/build> the
# earlier build's TS_ScanFile, automaton and TS_ScanDir runs are interleaved
# too. Medians of the rounds, and medians of the per-round ratios, are
# printed. Times are wall and processor time: on a shared, loaded machine
# the processor time tells the work done, the wall time mostly the share of
# a core obtained. Then the automaton's memory per byte of dictionary text:
# the 100,000 words, all 349k jieba words, and one 100 MB term (letters;
# Chinese text) unless BIG_TERM=0 (MEMORY=0 skips this part).
#   bench/termsift_vs_hyperscan.sh [build dir]     (ROUNDS, default 5)
# Needs: libhyperscan-dev g++ python3-jieba fortunes-zh manpages-zh, a built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
rounds=${ROUNDS:-5}
bench=$build/bin/termsift_bench
memory=$build/bin/termsift_memory
[[ -x $bench && -x $memory ]] || { echo "build first: $bench or $memory is missing" >&2; exit 2; }
[[ -r /usr/include/hs/hs.h ]] || { echo "install libhyperscan-dev" >&2; exit 2; }
data=${TERMSIFT_DATA:-$build/termsift-data}
bench/termsift_data.sh "$data"
hs=$build/hs_bench
g++ -O2 -std=c++17 -o "$hs" bench/hs_bench.cpp -lhs
# The automaton alone, ours and the earlier one, compiled alike.
inmem() { g++ -O3 -DNDEBUG -std=c++17 -I"$1/termsift" -o "$2" bench/termsift_scan_memory.cpp "$1/termsift/automaton.cpp"; }
inmem . "$build/scan_memory"
former=${FORMER:-}
if [[ -n $former ]]; then
  [[ -x $former/build/bin/termsift_bench ]] || { echo "build $former/build first (target termsift_bench)" >&2; exit 2; }
  inmem "$former" "$build/scan_memory.former"
fi
if [[ ! -d $data/dir ]]; then
  mkdir -p "$data/dir.tmp"
  split -C 100000 -d -a 3 "$data/text.txt" "$data/dir.tmp/part"
  mv "$data/dir.tmp" "$data/dir"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "load before: $(uptime)"
for ((r = 1; r <= rounds; ++r)); do
  "$bench" "$data/terms.txt" "$data/text.txt" 1 >"$out/ts.$r"
  "$hs" "$data/terms.txt" "$data/text.txt" >"$out/hs.$r"
  "$build/scan_memory" "$data/terms.txt" "$data/text.txt" 1 >"$out/mem.$r"
  TERMSIFT_THREADS=1 "$bench" "$data/terms.txt" "$data/dir" 1 >"$out/dir1.$r"
  env -u TERMSIFT_THREADS "$bench" "$data/terms.txt" "$data/dir" 1 >"$out/dirN.$r"
  if [[ -n $former ]]; then
    "$former/build/bin/termsift_bench" "$data/terms.txt" "$data/text.txt" 1 >"$out/fts.$r"
    "$build/scan_memory.former" "$data/terms.txt" "$data/text.txt" 1 >"$out/fmem.$r"
    TERMSIFT_THREADS=1 "$former/build/bin/termsift_bench" "$data/terms.txt" "$data/dir" 1 >"$out/fdir1.$r"
    env -u TERMSIFT_THREADS "$former/build/bin/termsift_bench" "$data/terms.txt" "$data/dir" 1 >"$out/fdirN.$r"
  fi
  echo "round $r: $(uptime)"
done
echo "load after:  $(uptime)"

val() { awk -v k="$1" '$1 == k {print $2}' "$2"; }
# median of numbers on standard input
med() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# median KEY NAME: median over the rounds of KEY in $out/NAME.*
median() { for ((r = 1; r <= rounds; ++r)); do val "$1" "$out/$2.$r"; done | med; }
# rmedian KEY A B: median over the rounds of B's KEY / A's KEY (how many times faster A is)
rmedian() {
  for ((r = 1; r <= rounds; ++r)); do
    awk -v a="$(val "$1" "$out/$2.$r")" -v b="$(val "$1" "$out/$3.$r")" 'BEGIN {printf "%.4f\n", (a > 0 ? b / a : 0)}'
  done | med | awk '{printf "%.2f", $1}'
}
same() { for ((r = 1; r <= rounds; ++r)); do val "$1" "$out/$2.$r"; done | sort -u | paste -sd, -; }
size=$(stat -c %s "$data/text.txt")
mbps() { awk -v s="$size" -v m="$1" 'BEGIN {printf "%.1f", s / 1e3 / m}'; }
echo
echo "terms $(wc -l <"$data/terms.txt"), text $size bytes, $rounds rounds, medians"
echo
echo "| run | hits | build wall | build cpu | scan wall | scan cpu | MB/s (cpu) |"
echo "|---|---|---|---|---|---|---|"
row() { echo "| $1 | $(same hits "$2") | $(median build_ms "$2") ms | $(median build_cpu_ms "$2") ms | $(median scan_ms "$2") ms | $(median scan_cpu_ms "$2") ms | $(mbps "$(median scan_cpu_ms "$2")") |"; }
row "TermSiftAPI \`TS_ScanFile\` (whole call, reading included; leftmost-longest)" ts
[[ -n $former ]] && row "former build, \`TS_ScanFile\`" fts
row "automaton alone, text in memory" mem
[[ -n $former ]] && row "former build, automaton alone" fmem
row "Hyperscan \`hs_compile_lit_multi\` + \`hs_scan\` in memory (every match)" hs
echo
echo "Ratios, medians of the per-round ratios (above 1: ours faster):"
echo
echo "| row | ours wall | ours cpu | former wall | former cpu |"
echo "|---|---|---|---|---|"
fr() { [[ -n $former ]] && echo "$(rmedian scan_ms "$1" "$2")x | $(rmedian scan_cpu_ms "$1" "$2")x" || echo " | "; }
echo "| \`TS_ScanFile\` whole call / Hyperscan scan | $(rmedian scan_ms ts hs)x | $(rmedian scan_cpu_ms ts hs)x | $(fr fts hs) |"
echo "| automaton in memory / Hyperscan scan | $(rmedian scan_ms mem hs)x | $(rmedian scan_cpu_ms mem hs)x | $(fr fmem hs) |"
frb() { [[ -n $former ]] && echo "$(rmedian build_ms "$1" hs)x | $(rmedian build_cpu_ms "$1" hs)x" || echo " | "; }
echo "| automaton build / Hyperscan compile | $(rmedian build_ms mem hs)x | $(rmedian build_cpu_ms mem hs)x | $(frb fmem) |"
fd() { [[ -n $former ]] && echo "$(rmedian scan_ms fdirN fdir1)x | $(rmedian scan_cpu_ms fdirN fdir1)x" || echo " | "; }
echo "| \`TS_ScanDir\` all threads / one thread (cpu: 1 thread's cpu / all threads' cpu) | $(rmedian scan_ms dirN dir1)x | $(rmedian scan_cpu_ms dirN dir1)x | $(fd) |"
echo
echo "TS_ScanDir over $(ls "$data/dir" | wc -l) files on $(nproc) cores (result entries, checksums of the result files):"
echo
echo "| run | entries | result checksum | wall | cpu | cpu / wall |"
echo "|---|---|---|---|---|---|"
drow() {
  local w c
  w=$(median scan_ms "$2") c=$(median scan_cpu_ms "$2")
  echo "| $1 | $(same entries "$2") | $(same checksum "$2") | $w ms | $c ms | $(awk -v a="$c" -v b="$w" 'BEGIN {printf "%.2f", a / b}') |"
}
drow "1 thread" dir1
drow "all threads" dirN
if [[ -n $former ]]; then
  drow "former build, 1 thread" fdir1
  drow "former build, all threads" fdirN
fi
echo
[[ ${MEMORY:-1} == 0 ]] && exit 0

echo "Memory per byte of dictionary text (automaton held; peak growth while building):"
echo
echo "| dictionary | bytes of terms | automaton | per byte | build peak growth per byte | Hyperscan database | per byte |"
echo "|---|---|---|---|---|---|---|"
cut -d' ' -f1 /usr/lib/python3/dist-packages/jieba/dict.txt >"$out/jieba.txt"
dicts=("$data/terms.txt:100,000 jieba words" "$out/jieba.txt:all jieba words")
if [[ ${BIG_TERM:-1} != 0 ]]; then
  python3 -c "import random; random.seed(7); print(''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(100_000_000)))" >"$out/letters.txt"
  head -c 110000000 <(while :; do cat "$data/text.txt"; done) | tr '\n\t\r' '   ' | head -c 100000000 |
    iconv -f UTF-8 -t UTF-8 -c >"$out/chinese.txt" || true
  echo >>"$out/chinese.txt"
  dicts+=("$out/letters.txt:one 100 MB term of letters" "$out/chinese.txt:one 100 MB term of the Chinese text")
fi
for d in "${dicts[@]}"; do
  file=${d%%:*} name=${d#*:}
  "$memory" "$file" 1 >"$out/mem"
  timeout 600 "$hs" "$file" "$data/dir/part000" >"$out/hsmem" 2>/dev/null || echo "memory_bytes n/a" >"$out/hsmem"
  tb=$(awk '$1 == "term_bytes" {print $2}' "$out/mem")
  hb=$(awk '$1 == "memory_bytes" {print $2}' "$out/hsmem")
  hper=n/a; [[ $hb =~ ^[0-9]+$ ]] && hper=$(ratio "$hb" "$tb")
  echo "| $name | $tb | $(awk '$1 == "memory_bytes" {print $2}' "$out/mem") | $(awk '$1 == "memory_per_term_byte" {print $2}' "$out/mem") | $(awk '$1 == "build_peak_growth_per_term_byte" {print $2}' "$out/mem") | $hb | $hper |"
done
