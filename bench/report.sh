#!/usr/bin/env bash
# Runs the benchmarks and writes docs/benchmarks.md with one plot,
# docs/benchmarks-load.png, and with the memory figures kept in
# bench/memory.md and the Lab's speed figures kept in bench/lab-speed.md.
# Needs the bench and bench-windows presets built (./build.sh bench does
# both, then calls this).
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "exports..." >&2
build/bench/bench/bench_exports --benchmark_format=csv --benchmark_min_time=0.5 \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep '_median"' > "$tmp/exports.csv"

echo "settings loads, our reader and libinih..." >&2
build/bench/bench/bench_load > "$tmp/load.csv"

echo "settings loads, Windows profile functions under Wine..." >&2
prefix=$PWD/build/bench-windows/wineprefix
cmake/wine-prefix.sh up "$prefix"
WINEPREFIX=$prefix WINEDEBUG=-all wine build/bench-windows/bench/bench_load.exe \
  "Z:$PWD/build/bench-windows/Dravenlox.dll" wine | tr -d '\r' | grep '^wine,' >> "$tmp/load.csv"
cmake/wine-prefix.sh down "$prefix"

# name,iterations,real_time,cpu_time,time_unit,...: "Elapse/0_median" is the
# empty module, "Elapse/1_median" ours.
exports_table=$(awk -F, '
  { gsub(/"/, "", $1); split($1, p, "/"); sub(/_median/, "", p[2]);
    t[p[1], p[2]] = $4; if (!(p[1] in seen)) { seen[p[1]] = 1; order[++n] = p[1] } }
  END {
    print "| export | module (ns) | empty call (ns) | ratio | within 2x |"
    print "|---|---|---|---|---|"
    for (i = 1; i <= n; i++) { e = order[i]; r = t[e, 1] / t[e, 0];
      printf "| `%s` | %.2f | %.2f | %.2f | %s |\n", e, t[e, 1], t[e, 0], r, (r <= 2 ? "yes" : "no") }
  }' "$tmp/exports.csv")

load_table=$(awk -F, '
  $1 != "reader" { ms[$1, $2] = $4; us[$1, $2] = $5; bytes[$2] = $3 }
  END {
    print "| positions per side | file (bytes) | ours (ms) | per position (us) | libinih (ms) | ours / libinih | Windows, Wine (ms) | per position (us) |"
    print "|---|---|---|---|---|---|---|---|"
    split("1 16 128 1024", sizes, " ")
    for (i = 1; i <= 4; i++) { s = sizes[i];
      printf "| %d | %d | %.4f | %.3f | %.4f | %.2f | %.2f | %.1f |\n", s, bytes[s], ms["ours", s], us["ours", s],
        ms["libinih", s], ms["ours", s] / ms["libinih", s], ms["wine", s], us["wine", s] }
    printf "\n- 1024 against 128 positions: ours %.1fx, Windows under Wine %.1fx (8x the positions; target at most 10x).\n",
      ms["ours", 1024] / ms["ours", 128], ms["wine", 1024] / ms["wine", 128]
    printf "- 1024 positions, ours against libinih parsing the same file: %.2fx (target at most 3x).\n",
      ms["ours", 1024] / ms["libinih", 1024]
  }' "$tmp/load.csv")

for reader in ours libinih wine; do
  awk -F, -v r="$reader" '$1 == r { print $2, $4 }' "$tmp/load.csv" > "$tmp/$reader.dat"
done
gnuplot <<GNUPLOT
set terminal pngcairo size 800,500
set output "$out/benchmarks-load.png"
set title "Settings load (Initialize) against positions per side"
set xlabel "positions per side"
set ylabel "milliseconds per load"
set logscale xy
set key bottom right
set grid
plot "$tmp/ours.dat" with linespoints title "our reader (Linux)", \
     "$tmp/wine.dat" with linespoints title "Windows profile functions (Wine)", \
     "$tmp/libinih.dat" with linespoints title "libinih, parse only"
GNUPLOT

cat > "$out/benchmarks.md" <<MD
# Benchmarks

Written by \`bench/report.sh\` on $(date -u +%Y-%m-%d), on $(nproc) cores of
$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //').

## Per-call exports

Each export of the module, loaded as the simulator loads it, against the same
call into a module whose exports are empty (median of 5 runs, CPU time).
\`KeyDown\` turns the key at every press; \`Elapse\` runs with the key on, so it
writes the panel and both sounds. None of them allocates (see the allocation
test).

$exports_table

## Settings load

\`Initialize\` through the module's exports, with a settings file of the given
number of positions on each side: on Linux through our reader, on Windows
(under Wine) through the system's profile functions, which open the file
again for every key they are asked. libinih is a small C INI parser, timed
parsing the same file (and doing nothing with it), as a peer for our reader.

$load_table

![load time against positions](benchmarks-load.png)

MD
# Memory is measured by bench/memory.sh, which needs other builds and
# minutes under Wine; its figures are kept beside it and carried over. So
# are the Lab's speed figures, measured by bench/lab-speed.mjs in both
# browser engines against the web build and an earlier release's page.
cat bench/memory.md >> "$out/benchmarks.md"
cat bench/lab-speed.md >> "$out/benchmarks.md"
echo "wrote $out/benchmarks.md and $out/benchmarks-load.png" >&2
