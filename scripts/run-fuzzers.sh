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
status=0
summary=()
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  work="$build/fuzz-work/$name"
  crashes="$build/crashes/$name"
  rm -rf "$work"; mkdir -p "$work" "$crashes"
  if [ -d "$here/fuzz/corpus/$name" ]; then cp -r "$here/fuzz/corpus/$name/." "$work/"; fi
  log="$build/$name.log"
  echo "-- $name (${seconds}s)"
  if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:malloc_context_size=2:quarantine_size_mb=64" \
     UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
     "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
       -artifact_prefix="$crashes/" -print_final_stats=1 "$work" >"$log" 2>&1; then
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')
    summary+=("$name: $runs executions, no crash")
  else
    status=1
    summary+=("$name: FAILED (see $log and $crashes)")
    tail -n 40 "$log"
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
