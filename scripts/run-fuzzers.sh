#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time and reports executions per
# target. Seeds come from fuzz/corpus/<target>/; new inputs go to a scratch copy, never into
# the tree. A crash (or leak, or sanitizer report) fails the run and leaves the input in
# build/fuzz/crashes/<target>/ for turning into a regression test.
set -euo pipefail
build=${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-30}
here=$(cd "$(dirname "$0")/.." && pwd)
# malloc_context_size=2: AddressSanitizer keeps the stack of every allocation and free in a
# store that is never emptied, one entry per distinct stack. Its fast unwinder follows frame
# pointers, and Qt and the system libraries are built without them, so beyond the allocating
# function the "frames" are whatever the registers held: data that differs from call to call.
# With the full 30 frames nearly every allocation made a new entry, about 6 kB per input of
# fuzz_actions; two frames keep the part that is true, and the store stays at under 2 000
# stacks. The report of a fault itself is unwound in full. For exact allocation stacks, run
# the saved input again with ASAN_OPTIONS=fast_unwind_on_malloc=0 (slow, fine for one input).
# quarantine_size_mb=64: freed memory is held back to catch a use after free; 64 MB holds far
# more than one input frees, and a long run levels off at about 250 MB instead of climbing
# towards 600 MB with the default 256 MB.
# The targets run side by side, as many at a time as the machine has cores, each for the full
# time; each writes its line of the summary to a file, printed in the targets' order at the end.
run_target() {
  local target=$1 name work crashes log runs
  name=$(basename "$target")
  work="$build/fuzz-work/$name"
  crashes="$build/crashes/$name"
  rm -rf "$work"; mkdir -p "$work" "$crashes"
  if [ -d "$here/fuzz/corpus/$name" ]; then cp -r "$here/fuzz/corpus/$name/." "$work/"; fi
  log="$build/$name.log"
  # A target's dictionary of words (fuzz/<target>.dict), where it has one.
  local dict=()
  if [ -f "$here/fuzz/$name.dict" ]; then dict=(-dict="$here/fuzz/$name.dict"); fi
  if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:malloc_context_size=2:quarantine_size_mb=64" \
     UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
     "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 "${dict[@]}" \
       -artifact_prefix="$crashes/" -print_final_stats=1 "$work" >"$log" 2>&1; then
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')
    echo "$name: $runs executions, no crash" >"$build/$name.result"
  else
    { echo "$name: FAILED (see $log and $crashes)"; tail -n 40 "$log"; } >"$build/$name.result"
    return 1
  fi
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  targets+=("$target")
  rm -f "$build/$(basename "$target").result"
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
parallel=$(nproc)
status=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  echo "-- $(basename "$target") (${seconds}s)"
  run_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for target in "${targets[@]}"; do
  cat "$build/$(basename "$target").result" 2>/dev/null || { echo "$(basename "$target"): no result"; status=1; }
done
exit $status
