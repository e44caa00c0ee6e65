#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer and libFuzzer into their own tree, then fuzzes or replays.
#
#   tools/fuzz.sh build                      build only
#   tools/fuzz.sh run [SECONDS] [TARGET...]  fuzz each target SECONDS (30)
#   tools/fuzz.sh replay [TARGET...]         run every saved input once
#
# Targets default to all (fuzz/CMakeLists.txt lists them). Seeds and kept
# crash inputs are in fuzz/corpus/<target>/ and are never written to; new
# inputs go to $BUILD_DIR/corpus/<target>/, crashes to
# $BUILD_DIR/artifacts/<target>/. FUZZ_JOBS runs that many targets at once
# (1). Exits non-zero when any target fails.
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/fuzz.sh build | run [SECONDS] [TARGET...] | replay [TARGET...]  (env BUILD_DIR, FUZZ_JOBS)"; exit 0 ;; esac
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
mode=${1:-run}
shift || true

all_targets() {
  sed -n '/^set(LEXFORGE_FUZZ_TARGETS/,/)/p' fuzz/CMakeLists.txt |
    sed 's/set(LEXFORGE_FUZZ_TARGETS//; s/)//' | tr -s ' \n' '\n' | sed '/^$/d'
}

do_build() {
  gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$build" "${gen[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXFORGE_TESTS=OFF -DLEXFORGE_FUZZ=ON -DLEXFORGE_SANITIZE=ON >/dev/null
  cmake --build "$build" --target fuzz_targets -j "${FUZZ_BUILD_JOBS:-2}"
}

# Longest input per target: the text imports need lines longer than their
# buffers (1024, 3072 and 10240 bytes).
max_len() {
  case $1 in
    import_strtran) echo 24576 ;;
    import_*) echo 8192 ;;
    *) echo 8192 ;;
  esac
}

run_one() {
  local t=$1 seconds=$2
  local bin=$build/fuzz/fuzz_$t work=$build/corpus/$t art=$build/artifacts/$t
  mkdir -p "$work" "$art" "fuzz/corpus/$t"
  local log=$build/logs/$t.log
  mkdir -p "$build/logs"
  if "$bin" "$work" "$root/fuzz/corpus/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
      -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$art/" >"$log" 2>&1; then
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "ok   $t: ${seconds}s, ${runs:-?} runs, ${cov:-cov: ?}"
  else
    echo "FAIL $t (log $log, inputs in $art/)"
    tail -40 "$log"
    return 1
  fi
}

replay_one() {
  local t=$1 bin=$build/fuzz/fuzz_$1
  local n
  n=$(find "fuzz/corpus/$t" -type f | wc -l)
  mkdir -p "$build/logs"
  # Inputs named one by one are each run once; nothing is mutated.
  if find "$root/fuzz/corpus/$t" -type f -print0 | sort -z |
      xargs -0 -r "$bin" -rss_limit_mb=2048 -timeout=30 >"$build/logs/$t.replay.log" 2>&1; then
    echo "ok   $t: $n saved inputs"
  else
    echo "FAIL $t replay (log $build/logs/$t.replay.log)"
    tail -40 "$build/logs/$t.replay.log"
    return 1
  fi
}

case $mode in
  build) do_build ;;
  run)
    seconds=30
    if [[ ${1:-} =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
    targets=("$@")
    [ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(all_targets)
    do_build
    jobs_max=${FUZZ_JOBS:-1}
    # Failures are marked in a file: `jobs` forgets finished children, so
    # their exit statuses cannot be waited for later.
    failed=$build/logs/failed
    mkdir -p "$build/logs"
    rm -f "$failed"
    for t in "${targets[@]}"; do
      { run_one "$t" "$seconds" || touch "$failed"; } &
      while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 1; done
    done
    wait
    [ ! -e "$failed" ]
    ;;
  replay)
    targets=("$@")
    [ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(all_targets)
    do_build
    status=0
    for t in "${targets[@]}"; do replay_one "$t" || status=1; done
    exit $status
    ;;
  *) echo "usage: $0 build | run [SECONDS] [TARGET...] | replay [TARGET...]" >&2; exit 2 ;;
esac
