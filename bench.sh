#!/usr/bin/env bash
# Benchmarks: installs what is missing, builds Release with the benchmark targets in
# build/bench, runs every benchmark program, measures the peak memory of quelmo-render, and
# prints a compact table with the targets at the end. Not part of ./test.sh.
#
# Each benchmark repeats itself; the table shows the best repetition (least CPU time, highest
# rate), the one least disturbed by other work on the machine. Arguments are passed on to
# every benchmark program, e.g. ./bench.sh --benchmark_filter=Figure
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

# The bench preset (CMakePresets.json): Release with the benchmark targets, in build/bench.
build=build/bench
results=$build/results
./scripts/configure.sh bench

# The benchmark programs (bench/CMakeLists.txt) and quelmo-render for the peak memory.
targets=(bench_lines bench_figures bench_window bench_vector bench_programs bench_calls)
cmake --build --preset bench -j"$(nproc)" --target "${targets[@]}" quelmo-render

rm -rf "$results"
mkdir -p "$results"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for t in "${targets[@]}"; do
  echo "== $t"
  "$build/bench/$t" --benchmark_out="$results/$t.csv" --benchmark_out_format=csv "$@"
done

# Peak memory of quelmo-render: an empty script against DrachenKurve depth 20 (the window's
# default length 300, and 540, whose 1-pixel segments cover the drawing area).
memory=$results/memory.txt
: >"$memory"
render=$build/tools/quelmo-render
if [ ! -x /usr/bin/time ]; then
  echo "/usr/bin/time is missing (package time): peak memory skipped" | tee "$memory"
else
  scripts=$results/scripts
  mkdir -p "$scripts"
  printf '# nothing to do\n' >"$scripts/empty.quelmo"
  printf 'Beispiel Drachen-Kurve 20 300 45\n' >"$scripts/drachen20.quelmo"
  printf 'Startpunkt -298 -86\nBeispiel Drachen-Kurve 20 540 45\n' >"$scripts/drachen20-l540.quelmo"
  for s in empty drachen20 drachen20-l540; do
    /usr/bin/time -v "$render" --png "$scripts/$s.png" "$scripts/$s.quelmo" 2>"$scripts/$s.time" >/dev/null
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$scripts/$s.time")
    echo "$s $kb" >>"$memory"
  done
fi

# Wall time of the quelmo-render process, best of 30 runs: an empty script against
# DrachenKurve depth 18; what the figure adds is compared with the bare figure below.
walltimes=$results/walltime.txt
: >"$walltimes"
printf 'Beispiel Drachen-Kurve 18 300 45\n' >"$results/drachen18.quelmo"
printf '# nothing to do\n' >"$results/empty18.quelmo"
for s in empty18 drachen18; do
  best=
  for _ in $(seq 30); do
    start=$(date +%s%N)
    "$render" "$results/$s.quelmo" >/dev/null
    t=$(( ($(date +%s%N) - start) / 1000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$s $best" >>"$walltimes"
done

# ---- the table --------------------------------------------------------------------------------
# From each CSV: the _min row gives the best CPU time, the _max row the best rate (commands/s
# for the shown sprite, else moves/s, else the first counter whose name ends in /s; each where
# it is not 0).
awk -F, '
  function unq(s) { gsub(/"/, "", s); return s }
  function base(s) { sub(/\/repeats:[0-9]+_(min|max|mean|median|stddev|cv)$/, "", s); return s }
  function human(v,   u) {
    if (v >= 1e9) return sprintf("%.2f G", v / 1e9)
    if (v >= 1e6) return sprintf("%.2f M", v / 1e6)
    if (v >= 1e3) return sprintf("%.1f k", v / 1e3)
    return sprintf("%.0f", v)
  }
  FNR == 1 { header = 0 }
  /^name,/ {
    header = 1; commands = 0; moves = 0; perSegment = 0; size = 0; nrates = 0
    for (i = 1; i <= NF; i++) {
      h[i] = unq($i)
      if (h[i] == "bytes/segment") perSegment = i
      if (h[i] == "bytes") size = i
      if (h[i] ~ /\/s$/) rates[++nrates] = i
      if (h[i] == "commands/s") commands = i
      if (h[i] == "moves/s") moves = i
    }
    next
  }
  !header { next }
  {
    name = unq($1); b = base(name)
    if (!(b in seen)) { seen[b] = 1; order[++n] = b }
    if (name ~ /_min$/) { cpu[b] = $4; unit[b] = $5; if (perSegment) seg[b] = $perSegment; if (size) bytes[b] = $size }
    # A counter that does not apply to a benchmark is empty or 0 (BenchSupport.h).
    r = (b ~ /^FigureSprite\// && commands) ? commands : ((moves && $moves + 0 > 0) ? moves : 0)
    for (i = 1; !r && i <= nrates; i++) if ($(rates[i]) + 0 > 0) r = rates[i]
    if (name ~ /_max$/ && r) { best[b] = $r; what[b] = h[r] }
  }
  END {
    printf "\n%-34s %14s %22s\n", "Benchmark (best of repetitions)", "CPU time", "rate"
    for (k = 1; k <= n; k++) {
      b = order[k]
      r = (b in best) ? human(best[b]) " " what[b] : ""
      printf "%-34s %11.3g %-2s %22s\n", b, cpu[b], unit[b], r
    }
    # Targets, where the benchmarks they need ran.
    print ""
    if ("FigureBare/Drachen20/L300" in best)
      printf "Drachen 20 bare (L 300): %s moves/s, target >= 30 M\n", human(best["FigureBare/Drachen20/L300"])
    if ("FigureBare/Drachen20/L540" in best)
      printf "Drachen 20 bare (L 540, 1-px lines): %s moves/s\n", human(best["FigureBare/Drachen20/L540"])
    if (("MoveTurn/3px" in cpu) && ("LineTo/3px" in cpu))
      printf "Move+Turn / LineTo, 3-px segments: %.2f x, target <= 1.5\n", cpu["MoveTurn/3px"] / cpu["LineTo/3px"]
    for (k = 1; k <= n; k++) {
      b = order[k]
      if (b ~ /^Window\// && b !~ /\/(progress|nohistory|norecord)$/) {
        f = b; sub(/^Window\//, "WindowBare/", f)
        if ((f in cpu) && unit[f] == unit[b])
          printf "Live display / bare, %s: %.2f x, target <= 1.10\n", substr(b, 8), cpu[b] / cpu[f]
      }
    }
    if (("Window/Drachen20/L300/progress" in cpu) && ("Window/Drachen20/L300" in cpu))
      printf "Progress in the title from the start / after 0.3 s, Drachen 20: %.3f x, target <= 1.01\n",
        cpu["Window/Drachen20/L300/progress"] / cpu["Window/Drachen20/L300"]
    if (("Window/Drachen20/L300/nohistory" in cpu) && ("Window/Drachen20/L300" in cpu))
      printf "Undo step recorded / not recorded, Drachen 20 through the window: %.3f x, target <= 1.05\n",
        cpu["Window/Drachen20/L300"] / cpu["Window/Drachen20/L300/nohistory"]
    for (k = 1; k <= n; k++) {
      b = order[k]
      if (b ~ /^Record\/.*\/on$/) {
        f = b; sub(/\/on$/, "/off", f)
        if (f in cpu)
          printf "Drawing record on / off, %s: %.3f x, target <= 1.05; %.1f bytes a segment, target <= 16\n",
            substr(b, 8, length(b) - 10), cpu[b] / cpu[f], seg[b]
      }
    }
    if ("Svg/Koch7" in cpu)
      printf "SVG of Koch 7 (16 384 segments): %.3g %s, target < 200 ms; %.0f kB, target < 1000 kB\n",
        cpu["Svg/Koch7"], unit["Svg/Koch7"], bytes["Svg/Koch7"] / 1000
    if (("Window/Drachen20/L300/norecord" in cpu) && ("Window/Drachen20/L300" in cpu))
      printf "Drawing record kept / not kept, Drachen 20 through the window: %.3f x, target <= 1.05\n",
        cpu["Window/Drachen20/L300"] / cpu["Window/Drachen20/L300/norecord"]
    if ("History/MoveClick" in cpu)
      printf "One Move click with its undo step: %.3g %s, target < 1 ms\n", cpu["History/MoveClick"], unit["History/MoveClick"]
    if ("History/UndoRedoFullCanvas" in cpu)
      printf "Undo + redo of a full-canvas step: %.3g %s, target well under 50 ms each\n", cpu["History/UndoRedoFullCanvas"], unit["History/UndoRedoFullCanvas"]
    if (("RenderTool/Drachen18" in cpu) && ("RenderTool/Empty" in cpu) && ("RenderBare/Drachen18" in cpu))
      printf "quelmo-render in the process, Drachen 18 minus empty script / bare figure: %.2f x, target <= 1.3\n",
        (cpu["RenderTool/Drachen18"] - cpu["RenderTool/Empty"]) / cpu["RenderBare/Drachen18"]
    split("Drachen20 Koch9", programs, " ")
    for (k in programs) {
      p = programs[k]
      if ((("Program/" p) in cpu) && (("ProgramBuiltIn/" p) in cpu))
        printf "Program / built-in figure, %s: %.2f x, target <= 2\n", p, cpu["Program/" p] / cpu["ProgramBuiltIn/" p]
    }
    for (k in programs) {
      p = programs[k]
      if ((("ProgramRecorded/" p) in cpu) && (("Program/" p) in cpu))
        printf "Program with / without the record of its calls, %s: %.2f x, target <= 1.3\n", p, cpu["ProgramRecorded/" p] / cpu["Program/" p]
    }
    slowest = ""
    for (k = 1; k <= n; k++) {
      b = order[k]
      if (b ~ /^FigureSprite\// && (slowest == "" || best[b] < best[slowest])) slowest = b
    }
    if (slowest != "")
      printf "Sprite shown, slowest figure (%s): %s commands/s, target >= 1 M\n", substr(slowest, 14), human(best[slowest])
  }
' "$results"/bench_*.csv

# Python's turtle with the animation off (tracer(0)) drawing the same recursions at the same
# depths as the programs (dragon 20, Koch 9; about a minute), against the programs' moves per
# second. At smaller depths its moves per second are higher (its canvas holds fewer lines), so
# only the same depths compare like with like. Needs python3-tk and a display; Xvfb stands in
# where there is none.
python_results=$results/python.txt
: >"$python_results"
if python3 -c 'import tkinter, turtle' 2>/dev/null; then
  if [ -n "${DISPLAY:-}" ]; then
    python3 bench/python_turtle.py 20 9 >"$python_results" 2>/dev/null || true
  elif command -v xvfb-run >/dev/null; then
    xvfb-run -a python3 bench/python_turtle.py 20 9 >"$python_results" 2>/dev/null || true
  fi
fi
if [ -s "$python_results" ] && [ -f "$results/bench_programs.csv" ]; then
  for figure in Drachen Koch; do
    program=$(awk -F, -v f="$figure" 'NR <= 10 && /^name,/ { for (i = 1; i <= NF; i++) if ($i ~ /moves\/s/) c = i }
      c && $1 ~ ("^\"Program/" f "[0-9]+/repeats:[0-9]+_max\"") { print $c }' "$results/bench_programs.csv")
    python=$(awk -v f="$figure" '$1 ~ ("^Python" f) { print $3 }' "$python_results")
    awk -v f="$figure" -v a="$program" -v b="$python" 'BEGIN {
      if (a && b) printf "Program / Python turtle (animation off), %s: %.0f x the moves per second, target >= 200\n", f, a / b }'
  done
else
  echo "Python's turtle (python3-tk and a display or Xvfb) not available: its comparison skipped"
fi

bare18=$(awk -F, '$1 ~ /RenderBare\/Drachen18\/repeats:[0-9]+_min/ { print $3 }' "$results/bench_window.csv" 2>/dev/null || true)
awk -v bare="$bare18" '
  { us[$1] = $2 }
  END {
    added = (us["drachen18"] - us["empty18"]) / 1000
    printf "quelmo-render process (best of 30, wall): empty %.1f ms, Drachen 18 %.1f ms, added %.1f ms", us["empty18"] / 1000, us["drachen18"] / 1000, added
    if (bare != "") printf "; bare figure %.1f ms (wall): %.2f x, target <= 1.3", bare, added / bare
    printf "\n"
  }' "$walltimes"

if [ -s "$memory" ] && ! grep -q skipped "$memory"; then
  awk '
    { kb[$1] = $2 }
    END {
      printf "quelmo-render peak memory: empty script %.1f MB, Drachen 20 %.1f MB (+%.1f MB), Drachen 20 L 540 %.1f MB (+%.1f MB); target: within 10 MB\n",
        kb["empty"] / 1024, kb["drachen20"] / 1024, (kb["drachen20"] - kb["empty"]) / 1024,
        kb["drachen20-l540"] / 1024, (kb["drachen20-l540"] - kb["empty"]) / 1024
    }' "$memory"
elif [ -s "$memory" ]; then
  cat "$memory"
fi
