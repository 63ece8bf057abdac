#!/usr/bin/env bash
# How long `zelvori-cli invoice show` takes on a month of 100,000 sessions,
# beside `wc -l` on the same file, and how long the invoice window takes to
# open that month.
#   scripts/bench-listing.sh [RUNS] [BUILD]     (default 15 runs, folder build)
# The month comes from bench_invoice_listing's generator. Each round runs
# `wc -l`, then the listing as text, CSV and JSON, one after the other, so
# that a busy moment of the machine falls on all of them alike; the medians
# are printed with their ratio to `wc -l` and the goal beside them. One
# warm-up round first puts the file and the programs in the page cache.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
build=${2:-build}
cli=$build/Zelvori/zelvori-cli
listingBench=$build/bench/bench_invoice_listing
windowBench=$build/bench/bench_invoice_window
for p in "$cli" "$listingBench"; do
  [ -x "$p" ] || { echo "Build first: $p is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The generator leaves "$TMPDIR/zelvori-bench-month/Mai 2005" when asked to keep it.
TMPDIR="$work" ZELVORI_BENCH_KEEP=1 "$listingBench" --benchmark_filter=BM_CountLinesOnly \
  --benchmark_min_time=0.01 >/dev/null
name="Mai 2005"
home="$work/home"
mkdir -p "$home/Facturi"
mv "$work/zelvori-bench-month/$name" "$home/Facturi/$name"
file="$home/Facturi/$name"

now() { date +%s%N; }
# Milliseconds one command takes, its output thrown away.
timed() {
  local t0 t1
  t0=$(now)
  "$@" >/dev/null
  t1=$(now)
  echo $(((t1 - t0) / 1000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

show() { "$cli" --home "$home" invoice show "$name" "$@"; }

# Warm-up: the file, wc and the program's libraries into the page cache.
wc -l "$file" >/dev/null
show >/dev/null
show --csv >/dev/null
show --json >/dev/null

wcTimes=() textTimes=() csvTimes=() jsonTimes=()
for _ in $(seq 1 "$runs"); do
  wcTimes+=("$(timed wc -l "$file")")
  textTimes+=("$(timed show)")
  csvTimes+=("$(timed show --csv)")
  jsonTimes+=("$(timed show --json)")
done

lines=$(wc -l <"$file")
wcMedian=$(median "${wcTimes[@]}")
echo "month: $lines lines, $(stat -c %s "$file") bytes; median of $runs interleaved runs"
report() {
  local label=$1 us
  us=$(median "${@:2}")
  awk -v l="$label" -v us="$us" -v wc="$wcMedian" 'BEGIN {
    printf "%s: %.1f ms, wc -l: %.1f ms, ratio %.1f (goal <= 10)\n", l, us / 1000, wc / 1000, us / wc }'
}
report "invoice show" "${textTimes[@]}"
report "invoice show --csv" "${csvTimes[@]}"
report "invoice show --json" "${jsonTimes[@]}"

if [ -x "$windowBench" ]; then
  open=$(TMPDIR="$work" QT_QPA_PLATFORM=offscreen "$windowBench" \
    --benchmark_filter='BM_OpenMonth' --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_OpenMonthOf100kSessions"?,/ {print $3}' || true)
  fresh=$(TMPDIR="$work" QT_QPA_PLATFORM=offscreen "$windowBench" \
    --benchmark_filter='BM_OpenMonthInANewWindow' --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_OpenMonthInANewWindow/ {print $3}' || true)
  printf 'invoice window opens the month: %.1f ms (goal <= 200 ms)\n' "$open"
  printf 'invoice window opens the month, new window: %.1f ms (goal <= 200 ms)\n' "$fresh"
else
  echo "invoice window: $windowBench is not built (a build without the windows)"
fi
