#!/bin/sh
# Compares our INI reader with the Windows profile functions (under Wine) on
# generated settings files:  tools/ini-differential.sh [COUNT] [SEED]
# Needs the windows preset built (./build.sh test, or cmake --build --preset windows).
set -eu
cd "$(dirname "$0")/.."
count=${1:-100000}
seed=${2:-1}
build=build/windows
prefix=$PWD/$build/wineprefix
cmake/wine-prefix.sh up "$prefix"
trap 'cmake/wine-prefix.sh down "$prefix"' EXIT
WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C.UTF-8 wine "$build/tests/ini_differential.exe" \
  --corpus tests/data/ini --generate "$count" --seed "$seed"
