#!/usr/bin/env bash
# TermSiftAPI beside Hyperscan (Debian's libhyperscan-dev) on the data of
# bench/termsift_data.sh: 100,000 jieba words over 30 MB of Chinese UTF-8.
# Rounds alternate the two programs (and, for TS_ScanDir, one thread and
# all threads); medians are printed. Times are wall and processor time: on
# a shared, loaded machine the processor time tells the work done, the wall
# time mostly the share of a core obtained. Then the automaton's memory per
# byte of dictionary text: the 100,000 words, all 349k jieba words, and one
# 100 MB term (letters; Chinese text) unless BIG_TERM=0.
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
  TERMSIFT_THREADS=1 "$bench" "$data/terms.txt" "$data/dir" 1 >"$out/dir1.$r"
  env -u TERMSIFT_THREADS "$bench" "$data/terms.txt" "$data/dir" 1 >"$out/dirN.$r"
done
echo "load after:  $(uptime)"

# median KEY FILES...: median of the KEY lines' values
median() {
  local key=$1
  shift
  awk -v k="$key" '$1 == k {print $2}' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
same() { awk -v k="$1" '$1 == k {print $2}' "${@:2}" | sort -u | paste -sd, -; }
size=$(stat -c %s "$data/text.txt")
mbps() { awk -v s="$size" -v m="$1" 'BEGIN {printf "%.1f", s / 1e3 / m}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
ts=("$out"/ts.*) hsf=("$out"/hs.*) d1=("$out"/dir1.*) dn=("$out"/dirN.*)
ts_scan=$(median scan_ms "${ts[@]}") ts_cpu=$(median scan_cpu_ms "${ts[@]}")
hs_scan=$(median scan_ms "${hsf[@]}") hs_cpu=$(median scan_cpu_ms "${hsf[@]}")
ts_build=$(median build_ms "${ts[@]}") ts_bcpu=$(median build_cpu_ms "${ts[@]}")
hs_build=$(median build_ms "${hsf[@]}") hs_bcpu=$(median build_cpu_ms "${hsf[@]}")
echo
echo "terms $(wc -l <"$data/terms.txt"), text $size bytes, $rounds rounds, medians"
echo
echo "| | hits | build wall | build cpu | scan wall | scan cpu | MB/s (wall) | MB/s (cpu) |"
echo "|---|---|---|---|---|---|---|---|"
echo "| TermSiftAPI \`TS_ScanFile\` (leftmost-longest) | $(same hits "${ts[@]}") | $ts_build ms | $ts_bcpu ms | $ts_scan ms | $ts_cpu ms | $(mbps "$ts_scan") | $(mbps "$ts_cpu") |"
echo "| Hyperscan \`hs_compile_lit_multi\` + \`hs_scan\` (every match) | $(same hits "${hsf[@]}") | $hs_build ms | $hs_bcpu ms | $hs_scan ms | $hs_cpu ms | $(mbps "$hs_scan") | $(mbps "$hs_cpu") |"
echo "| Hyperscan / TermSiftAPI | | $(ratio "$hs_build" "$ts_build")x | $(ratio "$hs_bcpu" "$ts_bcpu")x | $(ratio "$hs_scan" "$ts_scan")x | $(ratio "$hs_cpu" "$ts_cpu")x | | |"
echo
d1_scan=$(median scan_ms "${d1[@]}") dn_scan=$(median scan_ms "${dn[@]}")
d1_cpu=$(median scan_cpu_ms "${d1[@]}") dn_cpu=$(median scan_cpu_ms "${dn[@]}")
echo "TS_ScanDir over $(ls "$data/dir" | wc -l) files on $(nproc) cores (result entries, checksums of the result files):"
echo
echo "| threads | entries | result checksum | wall | cpu | cpu / wall |"
echo "|---|---|---|---|---|---|"
echo "| 1 | $(same entries "${d1[@]}") | $(same checksum "${d1[@]}") | $d1_scan ms | $d1_cpu ms | $(ratio "$d1_cpu" "$d1_scan") |"
echo "| all | $(same entries "${dn[@]}") | $(same checksum "${dn[@]}") | $dn_scan ms | $dn_cpu ms | $(ratio "$dn_cpu" "$dn_scan") |"
echo "| speed-up (wall) | | | $(ratio "$d1_scan" "$dn_scan")x | | |"
echo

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
