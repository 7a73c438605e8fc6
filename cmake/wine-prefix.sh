#!/bin/sh
# up PREFIX: create the build's Wine prefix if needed and leave one wineserver
# running for the whole test run (each later start then costs ~0.1 s, not 3).
# down PREFIX: stop that server.
set -eu
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
export LC_ALL=C.UTF-8
case $action in
up)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # A new prefix: let its set-up finish and its first server go.
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
  fi
  # The server, and the prefix's own services that the first program starts,
  # outlive this script: none of them may hold ctest's pipes open.
  wineserver -p </dev/null >/dev/null 2>&1 || true # already running: fine
  wineboot </dev/null >/dev/null 2>&1
  ;;
down)
  wineserver -k 2>/dev/null || true
  ;;
esac
