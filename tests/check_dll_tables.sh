#!/bin/sh
# The DLL as a user drops it beside the host: it exports the sixteen entry
# points, undecorated, with ordinals 1 to 16 in the order of EXPORTS (one name
# a line, made from contract/export_list.h), and nothing else; it imports nothing
# but DLLs every Windows has. The .def file names the exports, but the linker
# also exports whatever a library linked in marks for export, and what it
# imports is whatever those libraries need: the build enforces neither.
#   check_dll_tables.sh OBJDUMP DLL EXPORTS
set -eu
objdump=$1
dll=$2
list=$3
tables=$("$objdump" -p "$dll")
fail=0

expected=$(awk '{ print NR, $0 }' "$list")
# The name table lists "[   i] Name", i counting from 0 above the ordinal base.
base=$(printf '%s\n' "$tables" | sed -n 's/.*Ordinal Base \([0-9]\+\).*/\1/p' | head -n 1)
exports=$(printf '%s\n' "$tables" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *\([0-9]\+\)\] \(.*\)$/\1 \2/p' |
  while read -r index export_name; do echo "$((index + ${base:-0})) $export_name"; done)
if [ "$exports" != "$expected" ]; then
  echo "exports differ from the host's sixteen:"; printf '%s\n' "$exports"; fail=1
fi

# Every export must lead into the code section: an entry the linker could not
# resolve (as when link-time optimisation drops a function only the .def file
# names) still has its name but points nowhere.
text=$("$objdump" -h "$dll" | awk '$2 == ".text" { print $4, $3; exit }')
image_base=$(printf '%s\n' "$tables" | awk '$1 == "ImageBase" { print $2; exit }')
text_start=$(( 0x${text% *} - 0x$image_base ))
text_end=$(( text_start + 0x${text#* } ))
rvas=$(printf '%s\n' "$tables" | sed -n 's/.*+base\[ *[0-9]\+\] \([0-9a-f]\+\) Export RVA.*/\1/p')
count=0
for rva in $rvas; do
  count=$((count + 1))
  if [ $((0x$rva)) -lt $text_start ] || [ $((0x$rva)) -ge $text_end ]; then
    echo "export $count points outside the code: RVA $rva"; fail=1
  fi
done
# An address table misread would leave the loop above nothing to check.
names=$(printf '%s\n' "$exports" | grep -c . || true)
if [ "$count" -ne "$names" ]; then
  echo "$count export addresses read, for $names names"; fail=1
fi

imports=$(printf '%s\n' "$tables" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
# Every DLL imports from KERNEL32.dll: without it, the table was misread.
if ! printf '%s\n' "$imports" | grep -qix 'kernel32.dll'; then
  echo "no import from KERNEL32.dll read"; fail=1
fi
for dll_name in $imports; do
  case $(printf '%s' "$dll_name" | tr 'A-Z' 'a-z') in
  kernel32.dll | msvcrt.dll | api-ms-win-crt-*.dll) ;;
  *) echo "imports $dll_name, which a plain Windows does not ship"; fail=1 ;;
  esac
done

echo "exports: $(printf '%s\n' "$exports" | wc -l), imports: $(printf '%s ' $imports)"
exit $fail
