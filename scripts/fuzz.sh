#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while.
#
#   scripts/fuzz.sh [--seconds N] [TARGET...]   (default 60 s each, every target)
#   scripts/fuzz.sh --smoke                     (what ./test runs: 5 s each)
#
# Each target first replays the inputs kept in fuzz/regressions/TARGET (every
# crash found so far, each mended since): any that still fails stops the run.
# Then it fuzzes from the seeds of fuzz/corpus/TARGET and the inputs it has
# gathered before (build-fuzz/corpus/TARGET). An input that crashes is written
# to fuzz/regressions/TARGET, where it stays as a regression fixture once the
# fault is mended; the run then exits non-zero naming it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
targets=()
while (($#)); do
  case "$1" in
    --smoke) seconds=5 ;;
    --seconds) seconds="$2"; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) targets+=("$1") ;;
  esac
  shift
done

build=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORI_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzz_all -j"$(nproc)"

if ((${#targets[@]} == 0)); then
  for f in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$f")"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for t in "${targets[@]}"; do
  bin="$build/fuzz/$t"
  [[ -x "$bin" ]] || { echo "fuzz: no target $t" >&2; exit 2; }
  regressions="fuzz/regressions/$t"
  work="$build/corpus/$t"
  mkdir -p "$regressions" "$work"
  kept=("$regressions"/*)
  if [[ -e "${kept[0]}" ]]; then
    if ! "$bin" -runs=0 "${kept[@]}" >"$build/$t.replay.log" 2>&1; then
      echo "fuzz: $t still fails on a kept input; see $build/$t.replay.log" >&2
      failed=1
      continue
    fi
  fi
  before=$(ls "$regressions" | wc -l)
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$regressions/" -print_final_stats=1 "$work" "fuzz/corpus/$t" \
      >"$build/$t.log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz: $t: $runs inputs in ${seconds} s, no fault"
  else
    echo "fuzz: $t FAILED; new input(s) kept in $regressions:" >&2
    ls "$regressions" | tail -n +$((before + 1)) >&2
    grep -m5 -E 'ERROR|SUMMARY|runtime error' "$build/$t.log" >&2 || true
    failed=1
  fi
done
exit "$failed"
