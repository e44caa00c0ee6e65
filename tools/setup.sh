#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine: the
# C++ tool chain and GoogleTest, and the Python module's build and test
# packages (pybind11, pytest, Dask). Does nothing when everything is present.
# LEXFORGE_PYTHON=OFF leaves the Python packages out.
set -euo pipefail
case ${1-} in -h | --help)
  echo "usage: tools/setup.sh  (installs the Debian packages the build and the tests need; env LEXFORGE_PYTHON=OFF: no Python packages)"
  exit 0 ;;
esac
packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev python3)
if [ "${LEXFORGE_PYTHON:-ON}" != OFF ]; then
  packages+=(python3-dev pybind11-dev python3-pybind11 python3-pytest python3-dask python3-distributed
    python3-venv python3-pip python3-setuptools)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
