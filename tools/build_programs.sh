# Sourced by the real-data checks in tools/: builds the programs they run in
# build/, configuring it on first use (a demo build may hold lexforge alone).
#   build_programs ROOT TARGET...
build_programs() {
  local root=$1
  shift
  if [ ! -f "$root/build/CMakeCache.txt" ]; then
    local gen=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    cmake -S "$root" -B "$root/build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$root/build" -j "$(nproc)" --target "$@" >/dev/null
}
