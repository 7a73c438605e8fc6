#!/usr/bin/env bash
# One entry point for building and testing.
#   ./build.sh demo   build everything, run an example session on the defaults
#   ./build.sh test   build both modules and pass every test, Linux and Wine
#   ./build.sh bench  build the benchmarks, run them, write docs/benchmarks.md
#   ./build.sh deps   only install the build's Debian packages
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev binutils
  mingw-w64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 locales
  libcli11-dev nlohmann-json3-dev unzip)
bench_packages=(libbenchmark-dev libinih-dev gnuplot-nox)

deps() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# Warnings are errors here: what builds clean for us builds clean for users.
build() {
  cmake --preset "$1" -DDRAVENLOX_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build --preset "$1"
}

# A Japanese locale, so that Windows programs under Wine run on code page 932.
japanese_locale() {
  locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  "${sudo[@]}" locale-gen >/dev/null
}

case "${1:-}" in
deps)
  deps "${packages[@]}"
  japanese_locale
  ;;
demo)
  deps "${packages[@]}"
  build linux
  build/linux/dravenlox-host run examples/defaults.session
  ;;
test)
  # Linux and Windows (under Wine) suites, the Linux suite again under
  # AddressSanitizer and UndefinedBehaviorSanitizer, and bounded fuzz runs.
  deps "${packages[@]}"
  japanese_locale
  for preset in linux windows sanitize fuzz; do
    build "$preset"
  done
  for preset in linux windows sanitize fuzz; do
    ctest --preset "$preset"
  done
  ;;
bench)
  deps "${packages[@]}" "${bench_packages[@]}"
  build bench
  build bench-windows
  bench/report.sh
  ;;
*)
  echo "usage: $0 demo|test|bench|deps" >&2
  exit 2
  ;;
esac
