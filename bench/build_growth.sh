#!/usr/bin/env bash
# How command 1 grows with the list, beside mkdarts: lists of 35k (a sample
# of jieba's words), 349k (jieba's words) and 3.5M words (jieba's words plus
# two-word compounds of at most 8 characters), GBK, deduplicated, shuffled
# with fixed seeds (bench/make_growth_lists.py); mkdarts gets the same words
# sorted, as it requires. Runs are interleaved; the table shows medians of
# CPU (user + system), wall and peak memory (/usr/bin/time), their ratios
# and the growth exponent log(t2/t1) / log(n2/n1) of the CPU time. Then
# checks the biggest dictionaries: lexinspect verify, and every word of the
# 3.5M list found with its first-occurrence id (check_real_list).
#   BENCH_RUNS       runs per size (default 3; the 10M list runs once)
#   BENCH_10M=1      adds a list of 10,000,000 words
#   BENCH_BUILD_DIR  build and data directory (default build-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-3}
data=$build/data
mkdir -p "$data"
command -v mkdarts >/dev/null || { echo "mkdarts missing: apt-get install darts" >&2; exit 1; }

echo "== building (Release) in $build" >&2
gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DLEXFORGE_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 >/dev/null
bin=$build/bin

cd "$data"
[ -s dict.gbk.txt ] || iconv -f UTF-8 -t GBK /usr/lib/python3/dist-packages/jieba/dict.txt > dict.gbk.txt
sizes=(34905 349045 3490450)
[ "${BENCH_10M:-0}" = 1 ] && sizes+=(10000000)
missing=()
for n in "${sizes[@]}"; do [ -s "words.$n.sorted" ] || missing+=("$n"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== data: lists of ${missing[*]} words (a few minutes)" >&2
  python3 "$root/bench/make_growth_lists.py" dict.gbk.txt . "${sizes[@]}"
fi

load_before=$(uptime | sed 's/.*load average: //')
: > growth.times
for n in "${sizes[@]}"; do
  r=$runs; [ "$n" -ge 10000000 ] && r=1
  for i in $(seq "$r"); do
    echo "== $n words, run $i of $r" >&2
    /usr/bin/time -f "lexforge $n %e %U %S %M" "$bin/lexforge" 1 "words.$n.txt" "lex.$n.pdat" F \
      </dev/null >/dev/null 2>>growth.times
    /usr/bin/time -f "mkdarts $n %e %U %S %M" mkdarts "words.$n.sorted" "darts.$n.dic" \
      </dev/null >/dev/null 2>>growth.times
  done
done
load_after=$(uptime | sed 's/.*load average: //')

python3 - growth.times "$load_before" "$load_after" <<'PY'
import math, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    f = line.split()
    if len(f) != 6 or f[0] not in ('lexforge', 'mkdarts'):
        continue
    tool, n, wall, user, sys_, kb = f[0], int(f[1]), float(f[2]), float(f[3]), float(f[4]), int(f[5])
    rows.setdefault(n, {}).setdefault(tool, []).append((user + sys_, wall, kb / 1024))
med = {n: {t: tuple(statistics.median(x[k] for x in v) for k in range(3)) for t, v in d.items()}
       for n, d in rows.items()}
print('Load average (1, 5, 15 min) before: %s; after: %s' % (sys.argv[2], sys.argv[3]))
print()
print('| words | runs | `lexforge 1` CPU / wall / peak | `mkdarts` CPU / wall / peak | ratio CPU / wall / peak |')
print('|---|---|---|---|---|')
for n in sorted(med):
    a, b = med[n]['lexforge'], med[n]['mkdarts']
    print('| %s | %d | %.2f s / %.2f s / %.1f MiB | %.2f s / %.2f s / %.1f MiB | %.2fx / %.2fx / %.2fx |' % (
        format(n, ','), len(rows[n]['lexforge']), a[0], a[1], a[2], b[0], b[1], b[2],
        a[0] / b[0], a[1] / b[1], a[2] / b[2]))
print()
ns = sorted(med)
for n1, n2 in zip(ns, ns[1:]):
    if n1 < 300000:
        continue
    g = lambda t: math.log(med[n2][t][0] / med[n1][t][0]) / math.log(n2 / n1)
    print('Growth exponent of CPU time, %s to %s words: `lexforge 1` %.2f, `mkdarts` %.2f' % (
        format(n1, ','), format(n2, ','), g('lexforge'), g('mkdarts')))
PY

echo
for n in "${sizes[@]}"; do
  [ "$n" -ge 3000000 ] || continue
  printf 'lexinspect verify lex.%s.pdat: ' "$n"
  "$bin/lexinspect" verify "lex.$n.pdat" >verify.$n.out 2>&1 && tail -1 verify.$n.out || { echo FAILED; cat verify.$n.out; }
done
head -c 200000 dict.gbk.txt | cut -d' ' -f1 | tr '\n' ' ' > check.text
printf 'check_real_list words.3490450.txt: '
"$bin/check_real_list" words.3490450.txt check.text
