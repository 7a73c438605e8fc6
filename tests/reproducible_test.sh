#!/bin/sh
# Two builds of one commit in two different folders give the same bytes: the
# release in build/dist (./build.sh dist) against a second build of the same
# files made here, in a folder of its own, on another kind of file system
# where there is one (tmpfs lists a folder's files in another order).
set -eu
cd "$(dirname "$0")/.."
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
where=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && where=/dev/shm
other=$(mktemp -d "$where/dravenlox-second-build.XXXXXX")
trap 'rm -rf "$other"' EXIT
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$other"
(cd "$other" && ./build.sh dist >"$other.log" 2>&1) || {
  cat "$other.log"
  exit 1
}
rm -f "$other.log"

passed=0
failed=0
for file in build/dist-windows/Dravenlox.dll build/dist-windows/dravenlox-host.exe \
  build/dist-linux/Dravenlox.so build/dist-linux/dravenlox-host build/web/dravenlox-lab.html \
  build/dist/Dravenlox-*.zip \
  build/dist/Dravenlox-*.tar.gz; do
  first=$(sha256sum <"$file" | cut -d' ' -f1)
  second=$(sha256sum <"$other/$file" | cut -d' ' -f1)
  if [ "$first" = "$second" ]; then
    passed=$((passed + 1))
    echo "same: $file $first"
  else
    failed=$((failed + 1))
    echo "DIFFERENT: $file $first (here) $second (in $other)"
  fi
done
echo "reproducible: $passed passed, $failed failed"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
