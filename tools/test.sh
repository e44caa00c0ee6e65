#!/usr/bin/env bash
# Installs what is missing (tools/setup.sh), configures, builds and runs every
# test: GoogleTest suites and the Python module's pytest suite, all through
# CTest. Extra arguments go to cmake's configure step (e.g.
# -DLEXFORGE_SANITIZE=ON); BUILD_DIR picks the tree. When the Python module
# cannot be built the run fails at its end, unless LEXFORGE_PYTHON=OFF (in the
# environment or as -DLEXFORGE_PYTHON=OFF) leaves it out on purpose.
set -euo pipefail
case ${1-} in -h | --help)
  echo "usage: tools/test.sh [CMAKE_OPTION...]  (installs what is missing, configures, builds and runs every test; env BUILD_DIR, LEXFORGE_PYTHON=OFF)"
  exit 0 ;;
esac
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
for a in "$@"; do
  case $a in -DLEXFORGE_PYTHON=* | -DLEXFORGE_PYTHON:BOOL=*) export LEXFORGE_PYTHON=${a#*=} ;; esac
done
tools/setup.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
python=()
[ -n "${LEXFORGE_PYTHON-}" ] && python=(-DLEXFORGE_PYTHON="$LEXFORGE_PYTHON")
cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DLEXFORGE_TESTS=ON "${python[@]}" "$@"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The configure step records why the module or its tests were left out.
missing=$(sed -n 's/^LEXFORGE_PYTHON_MISSING:INTERNAL=//p' "$build/CMakeCache.txt")
if [ -n "$missing" ]; then
  {
    echo
    echo "test.sh: FAILED: the Python module was not built or tested: $missing."
    echo "test.sh: run tools/setup.sh (Debian: python3-dev pybind11-dev python3-pybind11 python3-pytest),"
    echo "test.sh: or leave the module out on purpose with LEXFORGE_PYTHON=OFF tools/test.sh."
  } >&2
  exit 1
fi
