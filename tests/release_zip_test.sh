#!/bin/sh
# The release zip as a vehicle author meets it: unpacked into a folder whose
# name has blanks and letters beyond ASCII, on a Windows with nothing else
# installed (a new Wine prefix), and used from there as an author would: by
# typing, by dropping a file onto the tool, by a double-click. Then unpacked
# where the guide says, and used by the guide's own commands.
#   tests/release_zip_test.sh ZIP VERSION
set -eu
zip=$(realpath "$1")
version=$2
page_test=$(realpath "$(dirname "$0")/../web/test/open-page.mjs")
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
# Everything is in one folder, named as the guide names it.
cd "$folder/Dravenlox-$version-win64"
here=$(winepath -w "$PWD")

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
# host ARGS...: the tool, its output with Windows line ends made plain.
host() { wine ./dravenlox-host.exe "$@" </dev/null | tr -d '\r'; }
# reads_starter ARGS...: check reads the starter file in this folder, by its
# full path, and takes ECB from it (the starter file sets every key).
reads_starter() {
  out=$(host "$@")
  printf '%s\n' "$out"
  printf '%s\n' "$out" | grep -qxF "settings read from $here\\Dravenlox.ini" &&
    printf '%s\n' "$out" | grep -qx '  SetSpec/ECB  *1 (interlock on)' &&
    printf '%s\n' "$out" | grep -qx 'no warnings'
}

# What Windows itself finds in the tool, asked through its own calls by a
# small program: the manifest that makes the tool long-path aware (and
# leaves the code page the system's, which the tool reads ANSI text in),
# and the icon Explorer shows, in the sizes of its views.
cat >"$work/resources.c" <<'PROGRAM'
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>

// The first icon group, the one Explorer shows: the sizes it holds.
static BOOL CALLBACK PrintFirst(HMODULE exe, LPCWSTR type, LPWSTR name, LONG_PTR unused) {
    (void)unused;
    HRSRC found = FindResourceW(exe, name, type);
    const BYTE* group = found ? LockResource(LoadResource(exe, found)) : NULL;
    for (int i = 0; group != NULL && i < *(const WORD*)(group + 4); ++i) {
        printf(" %d", group[6 + 14 * i] == 0 ? 256 : group[6 + 14 * i]);
    }
    return FALSE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    ACTCTXW actctx = {sizeof actctx};
    actctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    actctx.lpSource = argv[1];
    actctx.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&actctx);
    if (context == INVALID_HANDLE_VALUE) {
        printf("manifest: none\n");
    } else {
        static const wchar_t* const settings[][2] = {
            {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"},
            {L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"},
        };
        for (int i = 0; i < 2; ++i) {
            wchar_t value[64] = L"";
            SIZE_T n = 0;
            printf("%ls: %ls\n", settings[i][1],
                   QueryActCtxSettingsW(0, context, settings[i][0], settings[i][1], value, 64, &n)
                       ? value : L"unset");
        }
        ReleaseActCtx(context);
    }
    printf("icons: %u\n", ExtractIconExW(argv[1], -1, NULL, NULL, 0));
    printf("icon sizes:");
    EnumResourceNamesW(LoadLibraryExW(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE),
                       (LPCWSTR)RT_GROUP_ICON, PrintFirst, 0);
    printf("\n");
    return 0;
}
PROGRAM
x86_64-w64-mingw32-gcc-posix -municode -static -o "$work/resources.exe" "$work/resources.c" -lshell32
step "Windows finds the tool's manifest and its icon" sh -c '
  wine "$0" "$1\\dravenlox-host.exe" </dev/null | tr -d "\r" >"$2"
  cat "$2"
  grep -qx "longPathAware: true" "$2" && grep -qx "activeCodePage: unset" "$2" &&
    ! grep -qx "icons: 0" "$2" &&
    for size in 16 32 48 256; do grep -qE "^icon sizes:.* $size( |\$)" "$2" || exit 1; done
' "$work/resources.exe" "$here" "$work/resources"
step "only system DLLs imported" sh -c '
  for file in Dravenlox.dll dravenlox-host.exe; do
    x86_64-w64-mingw32-objdump -p "$file" | sed -n "s/^\tDLL Name: //p"
  done | tr "[:upper:]" "[:lower:]" | sort -u |
    grep -vxE "kernel32.dll|msvcrt.dll|shell32.dll" && exit 1 || exit 0'
step "dravenlox-host.exe --version" sh -c \
  "wine ./dravenlox-host.exe --version | tr -d '\r' | grep -qx 'dravenlox-host $version'"
step "check Dravenlox.ini: the file in this folder" reads_starter check Dravenlox.ini
step "check .\\Dravenlox.ini" reads_starter check '.\Dravenlox.ini'
step "check ..\\FOLDER\\Dravenlox.ini" reads_starter check "..\\$(basename "$PWD")\\Dravenlox.ini"
step "check with no argument: the file beside the module" reads_starter check
step "a settings file dropped onto the tool" reads_starter "$here\\Dravenlox.ini"
step "a session dropped onto the tool" sh -c \
  "wine ./dravenlox-host.exe '$here\\examples\\two-left-three-right.session' </dev/null |
    tr -d '\r' | tail -n 1 | grep -qx '7 frames run, all 20 expectations held'"
for session in examples/*.session; do
  name=$(basename "$session" .session)
  if grep -q '^settings ' "$session"; then
    step "run $session (it names its settings)" sh -c \
      "wine ./dravenlox-host.exe run '$session' </dev/null | tr -d '\r' | tail -n 1 |
        grep -qE '^[0-9]+ frames run, all [0-9]+ expectations held$'"
  else
    step "run $session with examples/$name.ini" host run --settings "examples/$name.ini" "$session"
  fi
done
# A double-click gives the tool a console of its own (a terminal of its own
# under Wine): it checks the file beside it and waits for Enter. Started
# from a Command Prompt it never waits. The terminal is wide, so that the
# folder's path stands on one line of it.
step "started alone, it checks and waits for Enter" sh -c '
  (sleep 2; printf "\r") | timeout 60 script -qec "stty cols 500; wine ./dravenlox-host.exe" /dev/null >"$0"
  status=$?
  # What the console showed, without the terminal'"'"'s cursor moves.
  screen() { sed -e "s/\x1b\[?25[lh]//g" -e "s/\x1b\[K\x1b\[1C/ /g" -e "s/\x1b\[[0-9;]*[A-Za-z]//g" | tr -d "\r"; }
  screen <"$0"
  # The folder'"'"'s name as it is: a console takes text as UTF-16.
  [ "$status" -eq 0 ] && screen <"$0" | grep -qF "settings read from $1\\Dravenlox.ini" &&
    screen <"$0" | grep -q "^no warnings" &&
    screen <"$0" | grep -q "^Press Enter to close"' "$work/screen" "$here"
step "started from a Command Prompt, it does not wait" sh -c '
  sleep 5 | timeout 60 script -qec "stty cols 500; wine cmd /c dravenlox-host.exe check" /dev/null >"$0"
  status=$?
  cat "$0"
  [ "$status" -eq 0 ] && grep -qF "$1" "$0" && ! grep -q "Press" "$0"' "$work/screen" "$here"
# With the tool in a folder too deep for the module's settings path, check
# says so instead of reading some other file.
deep="$work/$(printf 'a%.0s' $(seq 100))/$(printf 'b%.0s' $(seq 100))/$(printf 'c%.0s' $(seq 60))"
mkdir -p "$deep"
cp dravenlox-host.exe Dravenlox.dll "$deep"
step "a folder too deep: check says the module runs on its defaults" sh -c '
  wine "$0/dravenlox-host.exe" check </dev/null >"$1" 2>&1
  status=$?
  cat "$1"
  [ "$status" -eq 2 ] && grep -q "would be longer than 259 characters" "$1"' "$deep" "$work/deep"
# The author's files open in Notepad on any Windows.
step "README.txt: CRLF line ends and a UTF-8 byte order mark" sh -c '
  [ "$(head -c 3 README.txt | od -An -tx1 | tr -d " ")" = efbbbf ] &&
    [ "$(grep -c "$(printf "\r")\$" README.txt)" -eq "$(wc -l <README.txt)" ] &&
    grep -q "^Version '"$version"'" README.txt'
step "every text file: CRLF line ends; settings and sessions plain ASCII" sh -c '
  for f in LICENSE.txt CHANGELOG.txt Dravenlox.ini examples/*; do
    [ "$(grep -c "$(printf "\r")\$" "$f")" -eq "$(wc -l <"$f")" ] || { echo "$f: not CRLF"; exit 1; }
  done
  ! LC_ALL=C grep -l "[^ -~[:space:]]" Dravenlox.ini examples/*'
step "CHANGELOG.txt: for authors, its newest entry this version, plain text" sh -c '
  head=$(grep -m1 "^Version [0-9]" CHANGELOG.txt | tr -d "\r")
  echo "$head"
  case "$head" in "Version '"$version"', "*) ;; *) exit 1 ;; esac
  ! grep -n "\](http\|\`\|build\.sh\|xgettext\|msgfmt\|workbench\|CMake" CHANGELOG.txt'

# The guides' own words. Section 1 lists every file in the folder and every
# example settings file, and nothing else; section 4.6 shows
# examples\two-left-three-right.ini as it is, its comments aside.
lists_the_zip() {
  tr -d '\r' <"$1" | awk '/^1\. /{on = 1; next} on && /^2\. /{exit} on && /^  [^ ]/{print $1}' |
    sort -u >"$work/named"
  { ls -p | sed 's#/$#\\#'; (cd examples && ls -- *.ini); } | sort -u >"$work/present"
  diff "$work/named" "$work/present"
}
shows_the_example() {
  tr -d '\r' <"$1" |
    awk '/^4\.6 /{on = 1; next} on && /^5\. /{exit} on && /^  [^ ]/{print substr($0, 3)}' >"$work/shown"
  tr -d '\r' <examples/two-left-three-right.ini | grep -v -e '^;' -e '^$' >"$work/example"
  diff "$work/shown" "$work/example"
}
for guide in README.txt README.ja.txt; do
  step "$guide lists every file in the zip and every example" lists_the_zip "$guide"
  step "$guide shows the example two-left-three-right.ini as it is" shows_the_example "$guide"
done

# As the guide's section 2 has it: the zip unpacked into C:\, and the DLL
# and the starter file copied from there into a vehicle's folder,
# C:\Trains\MyTrain. Every command of either guide that names the tool by
# its full path then runs as written, in a Command Prompt in the vehicle's
# folder (a line ending in ^ goes on on the next), beside the files the
# commands name.
drive_c="$WINEPREFIX/drive_c"
vehicle="$drive_c/Trains/MyTrain"
unzip -q "$zip" -d "$drive_c"
mkdir -p "$vehicle"
cp examples/defaults.session "$vehicle/lab.session"
cp Dravenlox.ini "$vehicle/my.ini"
cp "$drive_c/Dravenlox-$version-win64/Dravenlox.dll" "$drive_c/Dravenlox-$version-win64/Dravenlox.ini" \
  "$vehicle" || true
tr -d '\r' <README.txt >"$work/guides"
tr -d '\r' <README.ja.txt >>"$work/guides"
awk -v into="$work/command-" '
  function keep() {
    if (!(command in seen)) {
      seen[command] = 1
      printf "%s\r\n", command >(into (++n) ".bat")
      close(into n ".bat")
    }
  }
  going_on { command = command "\r\n" $0; going_on = / \^$/; if (!going_on) keep(); next }
  /^ +(C:\\[^ >]*> ?)?C:\\[^ ]*\\dravenlox-host\.exe( |$)/ {
    command = $0
    sub(/^ +/, "", command)
    sub(/^C:\\[^ >]*> ?/, "", command)
    going_on = / \^$/
    if (!going_on) keep()
  }' "$work/guides"
# as_written FILE: the command in FILE, run in the vehicle's folder.
as_written() {
  [ -f "$1" ] || { echo "the guides name the tool by no full path"; return 1; }
  cat "$1"
  (cd "$vehicle" && wine cmd /c "$(winepath -w "$1")" </dev/null)
}
for command in "$work"/command-*.bat; do
  step "as the guide has it: $(head -n 1 "$command" | tr -d '\r')" as_written "$command"
done
step "Dravenlox-Lab.html opens from here in a browser" node "$page_test" "$PWD/Dravenlox-Lab.html"
echo "release zip: $passed passed, $failed failed"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
