#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (build/fuzz), then fuzzes each target, or the one named, for
# the given time, starting from its seed corpus in fuzz/corpus/<target>. New inputs go to
# build/fuzz/corpus/<target>, crashes to build/fuzz/crashes/<target>; the repository's seed
# corpus is never written.
#   tools/fuzz.sh [TARGET|all] [SECONDS]     default: all targets, 60 s each
# FUZZ_RUNS=N runs each target for N inputs instead of a time (the short run of tools/test.sh);
# FUZZ_JOBS=N runs N fuzzing processes per target at the same time.
# Exit status 1 when a target crashed or a sanitizer reported.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
what=${1:-all}
seconds=${2:-60}
runs=${FUZZ_RUNS:-}
jobs=${FUZZ_JOBS:-1}
build="$top/build/fuzz"   # absolute: the script target changes its working folder
targets=(fuzz_settings fuzz_radar fuzz_boxes fuzz_spin fuzz_script fuzz_export)

if [ "$what" != all ]; then
  case " ${targets[*]} " in
    *" $what "*) targets=("$what") ;;
    *" fuzz_$what "*) targets=("fuzz_$what") ;;
    *) echo "fuzz.sh: no target '$what' (targets: ${targets[*]})" >&2; exit 2 ;;
  esac
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORMIKADE_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
mkdir -p "$build"
if ! cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"; echo "fuzz.sh: build failed (build/fuzz/build.log)" >&2; exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  args=(-max_len=16384 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
        -artifact_prefix="$crashes/")
  [ -f "$top/fuzz/$t.dict" ] && args+=(-dict="$top/fuzz/$t.dict")
  if [ -n "$runs" ]; then args+=(-runs="$runs"); else args+=(-max_total_time="$seconds"); fi
  if [ "$jobs" -gt 1 ]; then args+=(-fork="$jobs"); fi
  log="$build/$t.log"
  "$build/$t" "${args[@]}" "$corpus" "$top/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  # The summary: the last status line of the run, and its speed.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  # With FUZZ_JOBS the status lines are the only source.
  [ -n "$execs" ] || execs=$(echo "$last" | sed -nE 's/^#([0-9]+).*/\1/p')
  [ -n "$rate" ] || rate=$(echo "$last" | grep -oE 'exec/s:? [0-9]+' | grep -oE '[0-9]+')
  cov=$(echo "$last" | grep -oE 'cov: [0-9]+' | grep -oE '[0-9]+')
  ft=$(echo "$last" | grep -oE 'ft: [0-9]+' | grep -oE '[0-9]+')
  entries=$(ls "$corpus" | wc -l)
  if [ $rc -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $rc; see ${log#$top/} and ${crashes#$top/}/)"
    grep -E 'ERROR: |runtime error:|check failed|deadly signal|Test unit written' "$log" | head -n 5 | sed 's/^/    /'
    status=1
  fi
  printf '%-14s %s  runs %s  exec/s %s  cov %s  ft %s  corpus %s\n' "$t" "$result" \
         "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$entries"
done
exit $status
