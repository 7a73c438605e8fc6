#!/bin/sh
# The release zip as a vehicle author meets it: unpacked into a folder whose
# name has blanks and letters beyond ASCII, on a Windows with nothing else
# installed (a new Wine prefix), and used from there.
#   tests/release_zip_test.sh ZIP VERSION
set -eu
zip=$(realpath "$1")
version=$2
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w </dev/null >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1 || true

folder="$work/Mein Zug – 車両データ (v2)"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
cd "$folder"/Dravenlox-*-win64

passed=0
failed=0
# step NAME COMMAND...: a step passes when COMMAND exits 0.
step() {
  name=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    sed 's/^/    /' "$work/out"
  fi
}
host() { wine ./dravenlox-host.exe "$@"; }

step "only system DLLs imported" sh -c '
  for file in Dravenlox.dll dravenlox-host.exe; do
    x86_64-w64-mingw32-objdump -p "$file" | sed -n "s/^\tDLL Name: //p"
  done | tr "[:upper:]" "[:lower:]" | sort -u |
    grep -vxE "kernel32.dll|msvcrt.dll|shell32.dll" && exit 1 || exit 0'
step "dravenlox-host.exe --version" sh -c \
  "wine ./dravenlox-host.exe --version | tr -d '\r' | grep -qx 'dravenlox-host $version'"
step "check of the starter Dravenlox.ini: no warnings" sh -c \
  "wine ./dravenlox-host.exe check | tr -d '\r' | grep -qx 'no warnings'"
for session in examples/*.session; do
  name=$(basename "$session" .session)
  if grep -q '^settings ' "$session"; then
    step "run $session (it names its settings)" host run "$session"
  else
    step "run $session with examples/$name.ini" host run --settings "examples/$name.ini" "$session"
  fi
done
echo "release zip: $passed passed, $failed failed"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
