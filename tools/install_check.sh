#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it from outside the source
# tree as a user would: C++ programs built with pkg-config and with
# find_package(lexforge), the installed lexforge on the samples, the man
# pages, and the Python module checked against lexforge command 6.
set -euo pipefail
usage="usage: tools/install_check.sh [BUILD_DIR]   (default: build; configured and built if needed)"
case "${1:-}" in -h|--help) echo "$usage"; exit 0 ;; esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
work=$(mktemp -d /tmp/lexforge-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install_check: $*" >&2; exit 1; }

gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null
echo "installed into $prefix"

# Everything below runs from a directory outside the source tree.
mkdir -p "$work/use" && cd "$work/use"
cp "$root/samples/words.gbk.txt" "$root/samples/text.gbk.txt" .

echo "== installed lexforge on the samples (commands 1 and 6)"
readelf -d "$prefix/bin/termsifter" | grep -q 'RUNPATH.*\$ORIGIN/\.\./lib' || fail "termsifter: no \$ORIGIN RUNPATH"
"$prefix/bin/lexforge" 1 words.gbk.txt words.pdat </dev/null >/dev/null
"$prefix/bin/lexforge" 6 text.gbk.txt text.seg words.pdat </dev/null >/dev/null
[ -s text.seg ] || fail "lexforge 6 wrote nothing"
"$prefix/bin/lexinspect" lookup words.pdat "$(printf '\xd6\xd0\xb9\xfa')" >/dev/null || fail "lexinspect lookup"
"$prefix/bin/lexforge-codetran" --help | grep -q '^usage: lexforge-codetran' || fail "lexforge-codetran --help"
"$prefix/bin/lexforge-strtran" --help | grep -q '^usage: lexforge-strtran' || fail "lexforge-strtran --help"

cat > lookup.cpp <<'CPP'
// Builds a dictionary, saves it, loads it back and prints what it finds.
#include <lexforge/pdat.h>
#include <lexforge/word_list.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  CPDAT dict(CPDAT::kByte);
  if (argc > 1 && !dict.Load(argv[1])) return 1;
  if (argc == 1) {
    dict.ResetBuild();
    for (const char* w : {"ab", "abc", "b"}) dict.AddWord(w, dict.GetWordCount());
    dict.Build();
  }
  std::vector<char> out;
  dict.MaxMatchSegment("abcab b", out);
  std::printf("%d words, abc=%d, %s\n", dict.GetWordCount(), dict.Search("abc"), out.data());
  return 0;
}
CPP
cat > chars.cpp <<'CPP'
// Segmentation by whole characters of an encoding, against the byte walk.
#include <lexforge/char_walks.h>

#include <cstdio>
#include <vector>

int main() {
  CPDAT dict(CPDAT::kByte);
  dict.ResetBuild();
  dict.AddWord("\xE4\xB8\xAD\xE5\x9B\xBD", 0);  // 中国 in UTF-8
  dict.Build();
  const char text[] = "\xE6\x88\x91\xE4\xB8\xAD\xE5\x9B\xBD";  // 我中国
  std::vector<char> out;
  std::vector<size_t> ends;
  MaxMatchSegmentEncoded(dict, TextEncoding::kBytes, text, sizeof text - 1, out, &ends);
  std::vector<char> chars;
  MaxMatchSegmentEncoded(dict, TextEncoding::kUTF8, text, sizeof text - 1, chars);
  std::printf("%s|%zu byte tokens\n", chars.data(), ends.size());
  return 0;
}
CPP
cat > scan.cpp <<'CPP'
// The resource classes and TermSiftAPI through the CMake package.
#include <TermSiftAPI.h>
#include <lexforge/lexforge.h>

#include <cstdio>

int main(int argc, char** argv) {
  CPDAT dict(CPDAT::kByte);
  if (argc < 3 || !dict.Load(argv[1])) return 1;
  if (!TS_Init(argv[2], 0, 0)) return 2;
  std::printf("%d words; TermSiftAPI: %s\n", dict.GetWordCount(), *TS_GetLastErrorMsg() ? "error" : "ok");
  TS_Exit();
  return 0;
}
CPP

echo "== C++ with pkg-config --cflags --libs lexforge"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
g++ -std=c++17 -Wall -Wextra -o lookup lookup.cpp $(pkg-config --cflags --libs lexforge)
got=$(LD_LIBRARY_PATH=$prefix/lib ./lookup)
echo "$got"
[ "$got" = "$(printf '3 words, abc=1, abc\tab\t \tb\t')" ] || fail "pkg-config program: unexpected output"
pkg-config --cflags --libs TermSiftAPI >/dev/null || fail "TermSiftAPI.pc"
# The .pc file asks for the C++17 the headers need, even after an older -std.
# shellcheck disable=SC2046
g++ -std=c++11 -Wall -Wextra -o chars chars.cpp $(pkg-config --cflags --libs lexforge)
got=$(LD_LIBRARY_PATH=$prefix/lib ./chars)
echo "$got"
[ "$got" = "$(printf '\xe6\x88\x91\t\xe4\xb8\xad\xe5\x9b\xbd\t|4 byte tokens')" ] || fail "character walk: unexpected output"

echo "== C++ with find_package(lexforge)"
mkdir -p pkg && cp scan.cpp pkg/ && cat > pkg/CMakeLists.txt <<'CM'
cmake_minimum_required(VERSION 3.16)
project(uses_lexforge CXX)
# The target raises this to the C++17 its headers need.
set(CMAKE_CXX_STANDARD 11)
find_package(lexforge 1 REQUIRED)
add_executable(scan scan.cpp)
target_link_libraries(scan PRIVATE lexforge::lexforge lexforge::TermSiftAPI)
CM
cmake -S pkg -B pkg/build "${gen[@]}" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build pkg/build >/dev/null
mkdir -p tsdir
got=$(pkg/build/scan words.pdat tsdir)
echo "$got"
count=$("$prefix/bin/lexinspect" stats words.pdat | sed -n 's/^words: //p')
[ "$got" = "$count words; TermSiftAPI: ok" ] || fail "find_package program: unexpected output"

echo "== man pages"
for page in lexforge lexinspect termsifter; do
  file=$prefix/share/man/man1/$page.1
  [ -f "$file" ] || fail "$file missing"
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  MANWIDTH=80 LC_ALL=C.UTF-8 MANPAGER=cat man -l "$file" | head -n 4
done

echo "== Python module from the prefix"
python=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
site=$(sed -n 's/^LEXFORGE_PYTHON_INSTALL_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$python" ] && [ -n "$site" ] && ls "$prefix/$site"/lexforge/_lexforge*.so >/dev/null 2>&1 ||
  fail "the Python module was not built (needs pybind11-dev python3-pybind11 python3-dev)"
PYTHONPATH=$prefix/$site "$python" - "$prefix" <<'PY'
import sys
import lexforge
assert lexforge.__file__.startswith(sys.argv[1]), lexforge.__file__
d = lexforge.Dictionary.load("words.pdat")
text = open("text.gbk.txt", "rb").read()
tokens = d.segment(text)
want = open("text.seg", "rb").read()
assert b"".join(t + b"\t" for t in tokens) + b"\n" == want, "segment differs from lexforge 6"
words = d.segment(text.decode("gbk"))  # a str: whole characters of the detected encoding
assert d.encoding == "gbk" and "".join(words) == text.decode("gbk")
print(len(tokens), "tokens, as lexforge 6 gives them; by characters:", " | ".join(words[:6]))
import os
here = os.path.dirname(lexforge.__file__)
assert os.path.exists(os.path.join(here, "py.typed")) and os.path.exists(os.path.join(here, "_lexforge.pyi")), "no stubs"
import lexforge.corpus
assert lexforge.corpus.__file__.startswith(sys.argv[1]), lexforge.corpus.__file__
r = lexforge.segment_files(d, ["text.gbk.txt"], "corpus.out", format="lexforge6")[0]
assert r["ok"] and open("corpus.out/text.gbk.txt.seg", "rb").read() == want, r
PY
echo "== pip install --no-build-isolation of the checkout into a fresh virtual environment"
# Offline: the build uses the interpreter's own setuptools and pybind11 and
# builds only the module's CMake target.
"$python" -m venv --system-site-packages "$work/venv"
mkdir "$work/src"
tar -C "$root" --exclude=./build --exclude='./build-*' --exclude=./out --exclude=./.git -cf - . | tar -C "$work/src" -xf -
(cd "$work" && "$work/venv/bin/python" -m pip install -q --no-build-isolation --no-index ./src >"$work/pip.log" 2>&1) ||
  { tail -n 30 "$work/pip.log" >&2; fail "pip install of the checkout"; }
"$work/venv/bin/python" - "$work/venv" <<'PY'
import os
import sys
import lexforge
assert lexforge.__file__.startswith(sys.argv[1]), lexforge.__file__
here = os.path.dirname(lexforge.__file__)
assert os.path.exists(os.path.join(here, "py.typed")) and os.path.exists(os.path.join(here, "_lexforge.pyi")), "no stubs"
d = lexforge.Dictionary.load("words.pdat")
text = open("text.gbk.txt", "rb").read()
want = open("text.seg", "rb").read()
assert b"".join(t + b"\t" for t in d.segment(text)) + b"\n" == want, "segment differs from lexforge 6"
print("pip-installed lexforge", lexforge.__version__, "in", here + ":", " | ".join(d.segment(text.decode("gbk"))[:6]))
PY
echo "install check: ok"
