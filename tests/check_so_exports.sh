#!/bin/sh
# The Linux module exports the host's sixteen names (EXPORTS, one a line,
# made from host/export_list.h) and nothing else.
#   check_so_exports.sh MODULE EXPORTS
set -eu
so=$1
expected=$(sort "$2" | tr '\n' ' ' | sed 's/ $//')
if [ "$(wc -l <"$2")" -ne 16 ]; then
  echo "$2 does not hold the host's sixteen names"; exit 1
fi
actual=$(nm -D --defined-only "$so" | awk '$2 ~ /^[TWDBRV]$/ {print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exported: $actual"
  echo "expected: $expected"
  exit 1
fi
echo "exports: $expected"
