#!/usr/bin/env bash
# Windows check: cross-builds the programs for 64-bit Windows with MinGW-w64
# into build-win/, runs the GoogleTest executables under Wine, then runs
# lexforge commands 1 to 9 on the same inputs with the Linux and the Windows
# build and compares what they write: .pdat, .wordlist, .map, unigram and
# part-of-speech files byte for byte; text outputs byte for byte or up to the
# CR LF line ends of text mode ("wt"), each such difference listed. lexinspect
# then reads those files on both builds; its outputs must be equal byte for
# byte (binary standard output on Windows).
#
# Installs nothing. Needs: g++-mingw-w64-x86-64-posix, wine64, googletest
# (sources), locales, cmake, python3. Runs headless with no standard input.
# Environment: WIN_BUILD_DIR (build-win), BUILD_DIR (build, the Linux build
# used as reference), WINEPREFIX (a private one under /tmp, made on first
# use), WINDOWS_CHECK_JOBS (2: test executables run at once),
# WINDOWS_CHECK_STRICT (1: an end-to-end step that writes nothing on Linux
# either fails the check; 0 lists it as SKIP).
set -euo pipefail
case ${1-} in -h | --help) echo "usage: tools/windows_check.sh  (cross-builds for Windows, runs the tests under Wine, compares outputs)"; exit 0 ;; esac
cd "$(dirname "$0")/.."
root=$PWD
win_dir=${WIN_BUILD_DIR:-build-win}
lin_dir=${BUILD_DIR:-build}
strict=${WINDOWS_CHECK_STRICT:-1}
jobs=${WINDOWS_CHECK_JOBS:-2}

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || missing+=(wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows_check: missing packages: ${missing[*]}" >&2
  exit 2
fi

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-/tmp/lexforge-wine-$(id -u)}
# A Chinese locale gives Wine the GBK code page (936), so the GBK file names
# the programs hand to the system reach the disk as the same names. Without
# a system one, a private copy is made in the build directory (LOCPATH).
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  export LOCPATH=$root/$win_dir/locale
  if [ ! -d "$LOCPATH/zh_CN.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" >/dev/null 2>&1 || true
  fi
  if [ ! -d "$LOCPATH/zh_CN.UTF-8" ]; then
    echo "windows_check: cannot make the locale zh_CN.UTF-8 (package locales)" >&2
    exit 2
  fi
fi
export LC_ALL=zh_CN.UTF-8
wine=$root/cmake/wine-run.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
started=$SECONDS
# A heading with the seconds since the start.
phase() { echo "== $* [$((SECONDS - started)) s]"; }

phase "Windows cross-build ($win_dir)"
cmake -S . -B "$win_dir" "${gen[@]}" --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$win_dir" -j 2
win_bin=$root/$win_dir/bin
# The test programs find TermSiftAPI.dll and the programs through the PATH.
export WINEPATH="Z:${win_bin//\//\\}"

phase "Linux reference build ($lin_dir)"
[ -f "$lin_dir/CMakeCache.txt" ] || cmake -S . -B "$lin_dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$lin_dir" -j 2 --target lexforge lexinspect
lin_bin=$root/$lin_dir/bin

phase "Wine prefix $WINEPREFIX"
# Made (or updated) once here, before programs start side by side.
t=$SECONDS
"$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || { echo "windows_check: wine does not start" >&2; exit 2; }
echo "ready in $((SECONDS - t)) s"

phase "GoogleTest executables under Wine ($jobs at a time)"
# Starting a program under Wine mostly waits, so each executable's tests are
# split into $jobs shards run side by side, the slow one's first (its tests
# start hundreds of programs). They run in build-win/tests, where the
# programs' daily logs land.
run_shard() {
  local name=$1 shard=$2
  if (cd "$win_dir/tests" && GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard \
      "$wine" "./$name.exe" --gtest_brief=1 </dev/null >"$name.$shard.wine.log" 2>&1); then
    echo ok >"$win_dir/tests/$name.$shard.wine.status"
  else
    echo FAILED >"$win_dir/tests/$name.$shard.wine.status"
  fi
}
rm -f "$win_dir"/tests/*.wine.status "$win_dir"/tests/*.wine.log
names=$(cd "$win_dir/tests" && ls -- *.exe | sed 's/\.exe$//' | LC_ALL=C sort)
for name in $(grep -x lexinspect_tests <<<"$names") $(grep -vx lexinspect_tests <<<"$names"); do
  for ((shard = 0; shard < jobs; shard++)); do
    run_shard "$name" "$shard" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  done
done
wait
passed=0
failed=0
for name in $names; do
  status=ok n_ok=0 n_bad=0 n_skip=0
  for ((shard = 0; shard < jobs; shard++)); do
    log=$win_dir/tests/$name.$shard.wine.log
    [ "$(cat "$win_dir/tests/$name.$shard.wine.status" 2>/dev/null)" = ok ] || status=FAILED
    n_ok=$((n_ok + $(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1 | grep . || echo 0)))
    n_bad=$((n_bad + $(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1 | grep . || echo 0)))
    n_skip=$((n_skip + $(sed -n 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$log" | tail -1 | grep . || echo 0)))
  done
  passed=$((passed + n_ok))
  failed=$((failed + n_bad))
  echo "$name.exe: $status ($n_ok passed, $n_bad failed, $n_skip skipped)"
  cat "$win_dir/tests/$name".*.wine.log | tr -d '\r' | grep -A1 ': Skipped$' | grep -v -e ': Skipped$' -e '^--$' |
    sort | uniq -c | sed 's/^ */    skipped: /' || true
  if [ "$status" != ok ]; then
    cat "$win_dir/tests/$name".*.wine.log | tr -d '\r' | grep -E '^\[  FAILED  \]|Failure|error' | head -40 || true
    [ "$n_bad" -gt 0 ] || failed=$((failed + 1))
  fi
done

phase "termsifter.exe and TermSiftAPI.dll"
# termsifter.exe imports the DLL by name at load time; the DLL exports the 15
# TS_ functions termsifter calls, TS_ScanDirEx, and nothing else.
want_exports="TS_Decrypt TS_DeleteUserDict TS_ExportDict TS_Exit TS_GetLastErrorMsg TS_ImportUserDict TS_Init \
TS_ScanDetail TS_ScanDir TS_ScanDirEx TS_ScanFile TS_ScanFileDetail TS_ScanLine TS_ScanResultFilter TS_ScanStat \
TS_StatResultFilter"
imports=$(x86_64-w64-mingw32-objdump -p "$win_bin/termsifter.exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
exports=$(x86_64-w64-mingw32-objdump -p "$win_bin/TermSiftAPI.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | LC_ALL=C sort | tr '\n' ' ')
echo "termsifter.exe imports: $imports"
echo "TermSiftAPI.dll exports ($(wc -w <<<"$exports")): $exports"
status=0
"$wine" "$win_bin/termsifter.exe" </dev/null >/dev/null 2>&1 || status=$?
echo "termsifter.exe without arguments: status $status (254 expected, -2 on Windows)"
want_sorted=$(tr ' ' '\n' <<<"$want_exports" | LC_ALL=C sort | tr '\n' ' ')
if ! [[ $imports == *TermSiftAPI.dll* ]] || [ "$exports" != "$want_sorted" ] || [ "$status" != 254 ]; then
  echo "termsifter.exe / TermSiftAPI.dll: FAILED"
  failed=$((failed + 1))
fi

phase "lexforge commands 1 to 9, Linux and Windows on the same inputs"
e2e=$root/$win_dir/e2e
rm -rf "$e2e"
mkdir -p "$e2e/input" "$e2e/linux" "$e2e/windows" "$e2e/console/linux" "$e2e/console/windows"
python3 - "$root/samples" "$e2e/input" <<'EOF'
# Inputs for every command, in GBK (UTF-8 where a resource is UTF-8), some
# with CR LF line ends so both platforms read the same words from them.
import os, sys
samples, out = sys.argv[1], sys.argv[2]
rows = [l.split() for l in open(os.path.join(samples, "words.gbk.txt"), "rb").read().splitlines() if l.strip()]
words = [r[0] for r in rows]
def put(name, data):
    open(os.path.join(out, name), "wb").write(data)
def u8(w):
    return w.decode("gbk").encode("utf-8")
put("words.txt", open(os.path.join(samples, "words.gbk.txt"), "rb").read())
put("text.txt", open(os.path.join(samples, "text.gbk.txt"), "rb").read())
# UTF-8 side: every word, plus a traditional form of one word, so that word
# has two candidates in the GBK-to-UTF-8 map.
trad = "中國".encode("utf-8")
put("utf8words.txt", b"\xef\xbb\xbf" + b"\r\n".join([u8(w) for w in words] + [trad]) + b"\r\n")
put("gbk_side.txt", b"\n".join(words + ["中国".encode("gbk")]) + b"\n")
put("utf8_side.txt", b"\n".join([u8(w) for w in words] + [trad]) + b"\n")
# Unigram: the sample frequencies, a conflicting repeat, an unknown word.
uni = [b"%s %s" % (r[0], r[1]) for r in rows]
uni += [rows[0][0] + b" 7", rows[1][0] + b" " + rows[1][1], "未知词".encode("gbk") + b" 3"]
put("unigram.txt", b"\r\n".join(uni) + b"\r\n")
# Part of speech: a one-byte tag number per sample tag, a word with two tags.
tags = {}
pos = [b"%s %d %s" % (r[0], tags.setdefault(r[2], len(tags) + 1), r[1]) for r in rows]
pos += [rows[0][0] + b" 200 9", "未知词".encode("gbk") + b" 1 1"]
put("pos.txt", b"\n".join(pos) + b"\n")
hp = [("中", "zhong1"), ("中", "zhong4"), ("国", "guo2"), ("行", "xing2"), ("行", "hang2"),
      ("银行", "yin2hang2"), ("人", "ren2"), ("中", "zhong1")]
put("hanzi.txt", b"\r\n".join(h.encode("gbk") + b"\t" + p.encode() for h, p in hp) + b"\r\n")
st = [("中国", "中华"), ("北京", "京城 首都"), ("大学", ""), ("中国", "华夏")]
put("strtran.txt", b"\r\n".join((s.encode("gbk") + b" " + t.encode("gbk")).rstrip() for s, t in st) + b"\r\n")
put("word9.txt", "中国北京大学".encode("gbk") + b"\n")
EOF
for side in linux windows; do
  cp "$e2e"/input/* "$e2e/$side/"
  mkdir -p "$e2e/$side/data" "$e2e/$side/hp"
done

skipped=0
step_no=0
# step "expected output files" lexforge-arguments...; a file "-stdin=F" first
# argument feeds F to standard input (command 9's test word).
step() {
  local expect=$1; shift
  local input=/dev/null
  case $1 in -stdin=*) input=${1#-stdin=}; shift ;; esac
  step_no=$((step_no + 1))
  local name
  name=$(printf 'step%02d-cmd%s' "$step_no" "$1")
  (cd "$e2e/linux" && LEXFORGE_DATA_DIR=data "$lin_bin/lexforge" "$@" <"$input" \
      >"$e2e/console/linux/$name.txt" 2>"$e2e/console/linux/$name.err.txt") || echo "$name: Linux status $?"
  (cd "$e2e/windows" && LEXFORGE_DATA_DIR=data "$wine" "$win_bin/lexforge.exe" "$@" <"$input" \
      >"$e2e/console/windows/$name.txt" 2>"$e2e/console/windows/$name.err.txt") || echo "$name: Windows status $?"
  local f none=1
  for f in $expect; do [ -e "$e2e/linux/$f" ] && none=0; done
  if [ $none = 1 ]; then
    echo "$name (lexforge $*): SKIP, nothing written on Linux either (command not built yet?)"
    skipped=$((skipped + 1))
  else
    echo "$name (lexforge $*): ran"
  fi
}
copy_data() {
  local side
  for side in linux windows; do
    local d=$e2e/$side
    for pair in gbk.pdat:GBK.pdat gbk.wordlist:GBK.wordlist utf8.pdat:UTF8.pdat \
                utf8.wordlist:UTF8.wordlist gbk2utf.map:GBK2UTF.map utf2gbk.map:UTF2GBK.map; do
      [ -e "$d/${pair%%:*}" ] && cp "$d/${pair%%:*}" "$d/data/${pair##*:}"
    done
  done
  return 0
}

step gbk.pdat 1 words.txt gbk.pdat
step utf8.pdat P utf8words.txt utf8.pdat T
step gbk.wordlist 2 words.txt gbk.wordlist gbk.pdat
step gbk_scrambled.wordlist w words.txt gbk_scrambled.wordlist gbk.pdat T
step utf8.wordlist 2 utf8words.txt utf8.wordlist utf8.pdat
step gbk.uni 3 unigram.txt gbk.uni gbk.pdat
step gbk2utf.map 4 gbk.pdat gbk.wordlist gbk_side.txt utf8.pdat utf8.wordlist utf8_side.txt gbk2utf.map
mv "$e2e/linux/Export.txt" "$e2e/linux/Export-gbk2utf.txt" 2>/dev/null || true
mv "$e2e/windows/Export.txt" "$e2e/windows/Export-gbk2utf.txt" 2>/dev/null || true
step utf2gbk.map m utf8.pdat utf8.wordlist utf8_side.txt gbk.pdat gbk.wordlist gbk_side.txt utf2gbk.map
step gbk.pos 5 pos.txt gbk.pos gbk.pdat
step text.seg 6 text.txt text.seg gbk.pdat
copy_data
step pairs.txt 7 pairs.txt gbk2utf.map gbk.wordlist utf8.wordlist
step hp/hanzi.pdat 8 hanzi.txt hp
step st_Xing.pdat -stdin="$e2e/input/word9.txt" 9 strtran.txt st_

phase "lexinspect on what the two builds wrote"
# Standard output is binary on Windows too: equal byte for byte. Messages on
# standard error and the exit status go with the console output.
mkdir -p "$e2e/inspect/linux" "$e2e/inspect/windows"
inspect() {
  local name=$1 input=$2; shift 2
  local side st
  for side in linux windows; do
    st=0
    if [ $side = linux ]; then
      (cd "$e2e/linux" && "$lin_bin/lexinspect" "$@" <"$input" >"$e2e/inspect/linux/$name.out" \
          2>"$e2e/console/linux/inspect-$name.txt") || st=$?
    else
      (cd "$e2e/windows" && "$wine" "$win_bin/lexinspect.exe" "$@" <"$input" >"$e2e/inspect/windows/$name.out" \
          2>"$e2e/console/windows/inspect-$name.txt") || st=$?
    fi
    echo "status $st" >>"$e2e/console/$side/inspect-$name.txt"
  done
  echo "lexinspect $*: $(wc -l <"$e2e/inspect/linux/$name.out") line(s) on Linux"
}
inspect verify /dev/null verify gbk.pdat gbk.wordlist gbk2utf.map utf8.pdat
inspect list /dev/null list gbk.pdat gbk_scrambled.wordlist --scrambled
inspect lookup "$e2e/input/utf8words.txt" lookup utf8.pdat
inspect segment "$e2e/input/text.txt" segment gbk.pdat
inspect stats /dev/null stats hp/hanzi2pinyin.map

phase "comparing what the two builds wrote"
compare_status=0
python3 - "$e2e" <<'EOF' || compare_status=$?
# Binary files must be equal byte for byte; text outputs equal or different
# only in CR LF line ends; log lines only in their time stamps; console
# output only in line ends and in fixed texts that are UTF-8 on Linux and
# GBK on Windows.
import os, re, sys
e2e = sys.argv[1]
binary = (".pdat", ".wordlist", ".map", ".uni", ".pos")
def files(top):
    found = set()
    for d, _, names in os.walk(top):
        for n in names:
            found.add(os.path.relpath(os.path.join(d, n), top))
    return found
def show(rel):
    return rel.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
bad = 0
lin, win = os.path.join(e2e, "linux"), os.path.join(e2e, "windows")
inputs = files(os.path.join(e2e, "input"))
for rel in sorted((files(lin) | files(win)) - inputs):
    a = os.path.join(lin, rel)
    b = os.path.join(win, rel)
    if not os.path.exists(a) or not os.path.exists(b):
        print(f"DIFFERENT {show(rel)}: only on {'Linux' if os.path.exists(a) else 'Windows'}")
        bad += 1
        continue
    x, y = open(a, "rb").read(), open(b, "rb").read()
    if x == y:
        print(f"same      {show(rel)} ({len(x)} bytes)")
    elif rel.endswith(binary):
        print(f"DIFFERENT {show(rel)}: binary file, {len(x)} bytes on Linux, {len(y)} on Windows")
        bad += 1
    elif re.fullmatch(r"\d{8}\.(log|err)", rel):
        stamp = re.compile(rb"^\[[0-9: -]{19}\]", re.M)
        if stamp.sub(b"[]", x) == stamp.sub(b"[]", y):
            print(f"same      {show(rel)} (up to time stamps)")
        else:
            print(f"DIFFERENT {show(rel)}: log lines differ")
            bad += 1
    elif x.replace(b"\n", b"\r\n") == y:
        ends = x.count(b"\n")
        print(f"CR LF     {show(rel)}: text mode, {ends} line ends LF on Linux, CR LF on Windows")
    else:
        print(f"DIFFERENT {show(rel)}: text differs beyond line ends")
        bad += 1
# Console output.
clin, cwin = os.path.join(e2e, "console", "linux"), os.path.join(e2e, "console", "windows")
native = 0
for name in sorted(os.listdir(clin)):
    x = open(os.path.join(clin, name), "rb").read().split(b"\n")
    y = open(os.path.join(cwin, name), "rb").read().replace(b"\r\n", b"\n").split(b"\n")
    if len(x) != len(y):
        print(f"DIFFERENT console {name}: {len(x)} lines on Linux, {len(y)} on Windows")
        bad += 1
        continue
    for i, (p, q) in enumerate(zip(x, y)):
        if p == q:
            continue
        try:
            same = p.decode("utf-8") == q.decode("gbk")
        except UnicodeDecodeError:
            same = False
        if same:
            native += 1
        else:
            print(f"DIFFERENT console {name} line {i + 1}: {p!r} / {q!r}")
            bad += 1
print(f"console: every line ends in CR LF on Windows; {native} line(s) of fixed Chinese text UTF-8 on Linux, GBK on Windows")
# lexinspect's standard output: the same bytes.
ilin, iwin = os.path.join(e2e, "inspect", "linux"), os.path.join(e2e, "inspect", "windows")
for name in sorted(os.listdir(ilin)):
    x = open(os.path.join(ilin, name), "rb").read()
    y = open(os.path.join(iwin, name), "rb").read() if os.path.exists(os.path.join(iwin, name)) else None
    if x == y and x:
        print(f"same      lexinspect {name} ({len(x)} bytes)")
    else:
        print(f"DIFFERENT lexinspect {name}: {len(x)} bytes on Linux, {'none' if y is None else len(y)} on Windows")
        bad += 1
sys.exit(1 if bad else 0)
EOF

echo "== Windows check in $((SECONDS - started)) s"
echo "windows tests: $passed passed, $failed failed; end-to-end steps skipped: $skipped; comparison: $([ $compare_status = 0 ] && echo same || echo DIFFERENT)"
[ "$failed" = 0 ] && [ "$compare_status" = 0 ] || exit 1
[ "$strict" = 1 ] && [ "$skipped" != 0 ] && { echo "WINDOWS_CHECK_STRICT: $skipped step(s) skipped" >&2; exit 1; }
exit 0
