#!/usr/bin/env bash
# One entry point for building and testing.
#   ./build.sh demo   build everything, run an example session on the defaults
#   ./build.sh test   build both modules and pass every test, Linux and Wine,
#                     then build the release and test it
#   ./build.sh dist   build the release archives and their SHA256SUMS in build/dist
#   ./build.sh lab    build the Lab, build/web/dravenlox-lab.html
#   ./build.sh screenshots  build the Lab and take the README's pictures of it
#   ./build.sh bench  build the benchmarks, run them, write docs/benchmarks.md
#   ./build.sh deps   only install the build's Debian packages
set -euo pipefail
cd "$(dirname "$0")"

# What the Linux build and the demo need; then what the Windows build, its
# tests under Wine, the sanitizers and the release add.
demo_packages=(cmake ninja-build g++ googletest libgtest-dev libcli11-dev nlohmann-json3-dev
  gettext)
packages=("${demo_packages[@]}" clang libclang-rt-14-dev binutils mingw-w64
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 locales unzip)
bench_packages=(libbenchmark-dev libinih-dev gnuplot-nox)
# The Lab: Emscripten for the page, Chromium and Firefox ESR for its browser
# tests (driven by puppeteer-core from npm, never with a browser of its own),
# and a Japanese font for its pictures in Japanese.
web_packages=(emscripten chromium firefox-esr fonts-ipafont-gothic)
command -v npm >/dev/null 2>&1 || web_packages+=(nodejs npm)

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

# The release archives, from Release builds of both platforms. Dated by the
# commit, so that they are the same bytes wherever and whenever they are made.
dist() {
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)}
  export SOURCE_DATE_EPOCH
  rm -rf build/dist
  mkdir -p build/dist
  build web # the Lab page that both archives carry
  for preset in dist-windows dist-linux; do
    build "$preset"
    (cd "build/$preset" && cpack -B "$PWD/../dist" >/dev/null)
  done
  rm -rf build/dist/_CPack_Packages
  (cd build/dist && sha256sum Dravenlox-*.zip Dravenlox-*.tar.gz >SHA256SUMS && cat SHA256SUMS)
}

# Everything the build and every test need.
all_deps() {
  deps "${packages[@]}" "${web_packages[@]}"
  japanese_locale
  if [ ! -d web/node_modules/puppeteer-core ] || [ web/package-lock.json -nt web/node_modules ]; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix web --no-audit --no-fund
  fi
}

# Emscripten's tools run on node, which finds Debian's node modules only here.
export NODE_PATH=/usr/share/nodejs

case "${1:-}" in
deps)
  all_deps
  ;;
lab)
  all_deps
  build web
  echo "The Lab: open build/web/dravenlox-lab.html in a browser."
  ;;
screenshots)
  all_deps
  build web
  node web/test/screenshots.mjs build/web/dravenlox-lab.html docs
  ;;
demo)
  deps "${demo_packages[@]}"
  build linux
  cat <<'TOUR'

Dravenlox demo: the key switch module on its built-in defaults (no settings
file), loaded by dravenlox-host, the stand-in for the simulator, and driven by
examples/defaults.session.

The key starts off: power and reverser are dead and, with the brake interlock
on, the brake is held at emergency (9, with 8 brake notches). The key turns
only while the reverser is in neutral and the brake is at emergency; after a
start the module takes the reverser as 1 and the brake as 7 until the driver
moves them. Each row is one frame: the handles the train obeys, the panel
element the module wrote (252 shows the key's position) and the two sounds
(10 for arriving at off, 11 for arriving anywhere else; 1 plays, 2 is idle).
The lines marked '>' are the calls made before that frame, and what they did.

TOUR
  build/linux/dravenlox-host run examples/defaults.session
  cat <<'NEXT'

Next: build/linux/dravenlox-host run examples/two-left-three-right.session
walks a key with five positions; build/linux/dravenlox-host check YOUR.ini
shows what the module makes of your settings file.
NEXT
  ;;
test)
  # Linux and Windows (under Wine) suites, the Linux suite again under
  # AddressSanitizer and UndefinedBehaviorSanitizer, bounded fuzz runs, and
  # the Lab in headless Chromium against the Linux stand-in.
  all_deps
  for preset in linux windows sanitize fuzz web; do
    build "$preset"
  done
  for preset in linux windows sanitize fuzz web; do
    ctest --preset "$preset"
  done
  # The release: the zip as a user meets it, and a second build of the same
  # files in another folder that must give the same bytes.
  dist
  version=$(sed -n 's/^project(Dravenlox VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  tests/release_zip_test.sh "build/dist/Dravenlox-$version-win64.zip" "$version"
  tests/reproducible_test.sh
  ;;
dist)
  all_deps
  dist
  ;;
bench)
  deps "${packages[@]}" "${bench_packages[@]}"
  build bench
  build bench-windows
  bench/report.sh
  ;;
*)
  echo "usage: $0 demo|test|dist|lab|screenshots|bench|deps" >&2
  exit 2
  ;;
esac
