#!/usr/bin/env bash
# Configures, builds and runs every test. Extra arguments go to cmake's
# configure step (e.g. -DLEXFORGE_SANITIZE=ON); BUILD_DIR picks the tree.
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/test.sh [CMAKE_OPTION...]  (configures, builds and runs every test; env BUILD_DIR)"; exit 0 ;; esac
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DLEXFORGE_TESTS=ON "$@"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
