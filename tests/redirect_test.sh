#!/bin/bash
# A report redirected to a file from cmd, on a Japanese system, is in the
# console's code page (932), as Windows' own programs write one, so that
# type and Notepad show it as the console did; JSON stays UTF-8.
#   redirect_test.sh PREFIX TOOL INI WORK
set -u
prefix=$1 tool=$2 ini=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cp "$ini" "$work/x.ini" || exit 1
cd "$work" || exit 1
exe="Z:${tool//\//\\}"
run() {
    WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 wine cmd /c "$exe --lang ja $1" > /dev/null 2>&1
}
fail=0
run "check x.ini > out.txt"
# "警告" (warning) in code page 932, and not in UTF-8.
if ! grep -q $'\x8c\x78\x8d\x90' out.txt || grep -q $'\xe8\xad\xa6\xe5\x91\x8a' out.txt; then
    echo "the report is not in code page 932:"; od -c out.txt | head; fail=1
fi
run "check --json x.ini > out.json"
if ! grep -q $'\xe8\xad\xa6\xe5\x91\x8a\|"warnings"' out.json || ! iconv -f UTF-8 -t UTF-8 out.json > /dev/null; then
    echo "the JSON is not UTF-8:"; head -c 300 out.json; fail=1
fi
exit $fail
