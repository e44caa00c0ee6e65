#!/usr/bin/env bash
# Command 6, whole process, in interleaved rounds: a former lexforge, the
# current one and `cp` of the same input, each round in turn, with the wall
# time, the CPU time (user + sys) and the peak memory of each, and the load.
# Prints the medians, the ratios to cp (wall) and, when a lexforge_bench is
# given, to its in-process walk of the same text (BM_Segment_Mode1, CPU;
# only meaningful when INPUT is that benchmark's corpus.gbk or a repeat of it,
# scaled by size). Every output is compared with the former one's (cmp).
#   command6_rounds.sh FORMER_LEXFORGE CURRENT_LEXFORGE PDAT INPUT WORKDIR [ROUNDS] [LEXFORGE_BENCH DATA_DIR]
set -euo pipefail
former=$1 current=$2 pdat=$3 input=$4 work=$5 rounds=${6:-5} bench=${7:-} data=${8:-}
mkdir -p "$work"
declare -A wall cpu mem
run() {  # name command...: appends wall, cpu and peak KiB of one run
  local name=$1; shift
  local t
  t=$( { /usr/bin/time -f "%e %U %S %M" "$@" </dev/null >/dev/null; } 2>&1 | tail -1)
  wall[$name]+="$(echo "$t" | awk '{print $1}') "
  cpu[$name]+="$(echo "$t" | awk '{printf "%.3f", $2 + $3}') "
  mem[$name]+="$(echo "$t" | awk '{print $4}') "
}
median() { printf '%s\n' $1 | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
walks=""
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq 1 "$rounds"); do
  rm -f "$work/former.txt" "$work/current.txt" "$work/cp.txt"
  run former "$former" 6 "$input" "$work/former.txt" "$pdat"
  run current "$current" 6 "$input" "$work/current.txt" "$pdat"
  run cp cp "$input" "$work/cp.txt"
  cmp "$work/former.txt" "$work/current.txt"
  if [ -n "$bench" ]; then
    walks+="$(LEXFORGE_BENCH_DATA=$data "$bench" --benchmark_filter='BM_Segment_Mode1$' --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | awk -F, '/_median/ {print $4 / 1000}') "
  fi
  echo "round $r load $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
cpw=$(median "${wall[cp]}")
scale=1
if [ -n "$bench" ]; then
  scale=$(awk -v a="$(stat -c %s "$input")" -v b="$(stat -c %s "$data/corpus.gbk")" 'BEGIN {print a / b}')
  walk=$(awk -v w="$(median "$walks")" -v s="$scale" 'BEGIN {print w * s}')
  echo "in-process walk (BM_Segment_Mode1, scaled x$scale): $walk s CPU; rounds $walks"
fi
echo "| build | wall (median) | CPU (median) | peak KiB | wall / cp | CPU / walk |"
for b in former current; do
  w=$(median "${wall[$b]}") c=$(median "${cpu[$b]}") m=$(median "${mem[$b]}")
  awk -v b="$b" -v w="$w" -v c="$c" -v m="$m" -v p="$cpw" -v k="${walk:-0}" 'BEGIN {
    printf "| %s | %.2f s | %.2f s | %d | %.1fx | %s |\n", b, w, c, m, (p > 0 ? w / p : 0), (k > 0 ? sprintf("%.2fx", c / k) : "") }'
done
echo "| cp | $cpw s | | | | |"
for b in former current cp; do echo "rounds $b: wall ${wall[$b]}; cpu ${cpu[$b]}"; done
