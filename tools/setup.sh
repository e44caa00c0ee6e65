#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine.
# Does nothing when everything is present already.
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/setup.sh  (installs the Debian packages the build and the tests need)"; exit 0 ;; esac
packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev python3)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
