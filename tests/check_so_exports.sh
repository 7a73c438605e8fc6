#!/bin/sh
# The Linux module exports the host's sixteen names (EXPORTS, one a line,
# made from contract/export_list.h) and nothing else. The version script hides
# every other name, but the linker passes over a name it lists and the module
# does not define: this finds one missing.
#   check_so_exports.sh MODULE EXPORTS
set -eu
so=$1
expected=$(sort "$2" | tr '\n' ' ' | sed 's/ $//')
actual=$(nm -D --defined-only "$so" | awk '$2 ~ /^[TWDBRV]$/ {print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exported: $actual"
  echo "expected: $expected"
  exit 1
fi
echo "exports: $expected"
