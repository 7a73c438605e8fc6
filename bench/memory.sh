#!/usr/bin/env bash
# What a long run costs in memory: the peak resident size of `dravenlox-host
# run` on a session of a million frames, on Linux and under Wine, and the
# Lab's memory and "Save as session" text after ten minutes of frames at 60
# a second with no key pressed. A run keeps only what it prints and what the
# frame at hand needs, so none of these may grow with the frames.
#   bench/memory.sh [LINUX_BUILD [WINDOWS_BUILD [WEB_BUILD]]]
# The builds default to the presets' folders; one that is not there is left
# out. Prints the figures as Markdown rows.
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build/linux}
windows=${2:-build/windows}
web=${3:-build/web}
frames=1000000
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf 'vehicle 8\ninitialize\nframes %d\nexpect brake=9 power=0 reverser=0\n' "$frames" \
  >"$tmp/long.session"

# The peak resident size of a command in MB, from GNU time; of what the run
# prints only its closing line is kept, to show it went right.
peak() {
  /usr/bin/time -v -o "$tmp/time" "$@" 2>"$tmp/err" | tail -n 1 >"$tmp/last" || {
    cat "$tmp/err" "$tmp/time" >&2
    return 1
  }
  grep -q "^$frames frames run, all 3 expectations held" "$tmp/last" || {
    echo "the run did not go as it should: $(cat "$tmp/last" "$tmp/err")" >&2
    return 1
  }
  awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$tmp/time"
}

mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }

echo "| what | peak or end | start |"
echo "|---|---|---|"
if [ -x "$linux/dravenlox-host" ]; then
  figure=$(peak "$linux/dravenlox-host" run --module "$linux/Dravenlox.so" "$tmp/long.session") ||
    figure=failed
  echo "| \`dravenlox-host run\`, $frames frames, Linux (MB) | $figure | |"
fi
if [ -f "$windows/dravenlox-host.exe" ]; then
  export WINEPREFIX=$tmp/wineprefix WINEDEBUG=-all LC_ALL=C.UTF-8
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  # One server for the run, started first: it is no child of the run, so
  # what is measured is the program alone.
  wineserver -p </dev/null >/dev/null 2>&1
  figure=$(peak wine "$windows/dravenlox-host.exe" run --module "$windows/Dravenlox.dll" \
    "$tmp/long.session") || figure=failed
  wineserver -k || true
  echo "| \`dravenlox-host.exe run\`, $frames frames, Wine (MB) | $figure | |"
fi
if [ -f "$web/dravenlox-lab.html" ]; then
  lab=$(node bench/lab-memory.mjs "$web/dravenlox-lab.html" 36000)
  field() { node -e "console.log(JSON.parse(process.argv[1]).$1)" "$lab"; }
  echo "| the Lab, 36000 frames: WebAssembly memory (MB) | $(mb "$(field end.wasm)") | $(mb "$(field start.wasm)") |"
  echo "| the Lab, 36000 frames: JavaScript heap in use (MB) | $(mb "$(field end.heap)") | $(mb "$(field start.heap)") |"
  echo "| the Lab, 36000 frames: session text (characters) | $(field end.session) | $(field start.session) |"
fi
