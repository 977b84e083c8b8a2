#!/usr/bin/env bash
# Start-up benchmark (prints figures, asserts nothing): the time from the start of a process to
# its main window's first paint, for Quenlith.exe beside programs of the same kind under the
# same Wine prefix, in paired rounds (every program once per round, each round beginning with
# another one), with the median of the per-round ratios:
#   - no arguments: Quenlith against floor_controls (the floor: a window with Quenlith's
#     controls and nothing else), floor_program (the floor with what Quenlith's window is
#     besides its controls: the program's icon, the current look of common controls 6 and a
#     page window on each tab) and floor_window (the smallest window program);
#   - hand-overs of 100 KB, 1 MB and 10 MB data files: Quenlith (descriptor and data file)
#     against floor_memo (a window with one word-wrapped EDIT of memDAT's size in
#     "MS Sans Serif" 8 pt, filled from the same file) and Wine's notepad opening the file;
#   - a 1 MB data file without any line break: Quenlith alone, once.
# With --earlier, another Quenlith.exe (an earlier build, say) runs in the same rounds, and
# Quenlith's time is also given as a ratio to its time.
#
# Every executable runs as it ships: a copy without its debug information and symbols, which
# the release splits off.
#
# Usage: bench/startup.sh [--earlier EXE] [build dir of the Windows preset, default build/windows]
# Environment: RUNS (default 21 rounds without arguments), HANDOVER_RUNS (9), LARGE_RUNS (5 for
#              10 MB), SIZES (the hand-overs' data sizes, default "100K 1M 10M"; empty leaves
#              them out), UNBROKEN_TIMEOUT_S (1800; 0 leaves the unbroken line out),
#              PIN (a CPU list for taskset, such as 8-11, that Wine's processes and the X
#              server are kept on; default: none).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/setup.sh"
earlier=""
if [ "${1:-}" = --earlier ]; then
  earlier="$(realpath "$2")"
  shift 2
  [ -f "$earlier" ] || { log "no earlier build at $earlier"; exit 1; }
fi
build="$(cd "${1:-$QUENLITH_ROOT/build/windows}" && pwd)"
runs="${RUNS:-21}"
handover_runs="${HANDOVER_RUNS:-9}"
large_runs="${LARGE_RUNS:-5}"
sizes="${SIZES-100K 1M 10M}"
unbroken_timeout_s="${UNBROKEN_TIMEOUT_S:-1800}"
pin="${PIN:-}"

for program in Quenlith.exe bench/win/floor_window.exe bench/win/floor_controls.exe bench/win/floor_program.exe \
               bench/win/floor_memo.exe bench/win/startup_probe.exe; do
  [ -f "$build/$program" ] || { log "missing $build/$program: build the windows preset first"; exit 1; }
done
work="$(mktemp -d)"
trap 'quenlith_cleanup; rm -rf "$work"' EXIT
quenlith_display
quenlith_prefix
pinned=()
if [ -n "$pin" ]; then
  # The programs, the Wine server and its background programs, and an X server of our own on
  # the same CPUs (a server that is already running stays where it is).
  pinned=(taskset -c "$pin")
  if [ -n "${QUENLITH_XVFB_PID:-}" ]; then taskset -cp "$pin" "$QUENLITH_XVFB_PID" >/dev/null; fi
  taskset -c "$pin" wineserver -f -p30 >/dev/null 2>&1 &
  sleep 0.2
  taskset -c "$pin" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
else
  quenlith_wineserver
fi
strip="$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")"

# A Linux path as Wine's programs see it.
winpath() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }

# A copy of an executable without its debug information, named NAME in a folder of its own.
shipped() {
  local folder="$work/$1"
  mkdir -p "$folder"
  "${strip:-x86_64-w64-mingw32-strip}" --strip-all -o "$folder/$(basename "$2")" "$2"
  winpath "$folder/$(basename "$2")"
}
quenlith="$(shipped quenlith "$build/Quenlith.exe")"
floor_window="$(shipped floor "$build/bench/win/floor_window.exe")"
floor_controls="$(shipped floor "$build/bench/win/floor_controls.exe")"
floor_program="$(shipped floor "$build/bench/win/floor_program.exe")"
floor_memo="$(shipped floor "$build/bench/win/floor_memo.exe")"
notepad='C:\windows\system32\notepad.exe'
earlier_args=()
if [ -n "$earlier" ]; then earlier_args=(earlier "$(shipped earlier "$earlier")"); fi

# SIZE bytes of 100-byte lines ending in CR LF.
text_file() {
  local line='The data file of a hand-over: week 12, exercise 4, seventeen points of twenty, handed in on time!!'
  { yes "$(printf '%s\r' "$line")" || true; } | head -c "$1" > "$2"
}
# A descriptor that names the data file and deletes nothing, so every run finds both files.
descriptor() {
  printf '<?xml version="1.0"?>\r\n<generalcourse>\r\n  <DataFileName>%s</DataFileName>\r\n</generalcourse>\r\n' \
    "$1" > "$2"
}

# Runs the probe on LABEL EXE ARGUMENTS triples; prints its lines (label, median, min, max,
# runs, failed; then "ratio", label, other label, median, min, max, rounds).
probe() {
  local runs="$1" timeout_ms="$2"
  shift 2
  "${pinned[@]}" wine "$build/bench/win/startup_probe.exe" "$runs" "$timeout_ms" "$@" </dev/null 2>"$work/probe.err" |
    tr -d '\r'
  if [ -s "$work/probe.err" ]; then sed 's/^/  probe: /' "$work/probe.err" >&2; fi
}

# "median (min-max)" of a program's line, "failed" for one that never came up, "-" for none.
cell() {
  awk -F'\t' -v l="$1" '$1 == l { found = 1; if ($2 == "-") print "failed"
    else printf "%.0f (%.0f-%.0f)%s", $2, $3, $4, ($6 > 0 ? " " $6 " failed" : "") }
    END { if (!found) print "-" }'
}
# The median of the per-round ratios of Quenlith to the program labelled $1, or "-".
ratio() { awk -F'\t' -v l="$1" '$1 == "ratio" && $3 == l { found = 1; printf "%.3f", $4 } END { if (!found) print "-" }'; }

format='%-26s %-18s %-18s %-18s %-18s %-9s %-9s %s\n'
printf 'Start of the process to the main window'"'"'s first paint: median (min-max) in ms; ratios: the median\n'
printf 'of the per-round ratios of Quenlith'"'"'s time to the other'"'"'s\n'
printf 'Wine %s, prefix %s, %s%s\n\n' "$(wine --version 2>/dev/null)" "$WINEPREFIX" \
  "load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs" "${pin:+, pinned to CPUs $pin}"
printf "$format" "case" "Quenlith" "floor" "notepad" "earlier" "/floor" "/notepad" "/earlier"

lines="$(probe "$runs" 60000 quenlith "$quenlith" "" floor "$floor_controls" "" program "$floor_program" "" \
  window "$floor_window" "" \
  ${earlier_args[@]+"${earlier_args[0]}" "${earlier_args[1]}" ""})"
printf "$format" "no arguments ($runs rounds)" "$(cell quenlith <<<"$lines")" "$(cell floor <<<"$lines")" "-" \
  "$(cell earlier <<<"$lines")" "$(ratio floor <<<"$lines")" "-" "$(ratio earlier <<<"$lines")"
printf "$format" "  the program's floor" "" "$(cell program <<<"$lines")" "" "" "$(ratio program <<<"$lines")" "" ""
printf "$format" "  the smallest window" "" "$(cell window <<<"$lines")" "" "" "$(ratio window <<<"$lines")" "" ""

for size in $sizes; do
  bytes=$(numfmt --from=iec "$size")
  text_file "$bytes" "$work/data-$size.txt"
  descriptor "data-$size.txt" "$work/run-$size.xml"
  n="$handover_runs"
  [ "$size" = 10M ] && n="$large_runs"
  lines="$(probe "$n" 300000 quenlith "$quenlith" "$(winpath "$work/run-$size.xml")" \
    floor "$floor_memo" "$(winpath "$work/data-$size.txt")" notepad "$notepad" "$(winpath "$work/data-$size.txt")" \
    ${earlier_args[@]+"${earlier_args[0]}" "${earlier_args[1]}" "$(winpath "$work/run-$size.xml")"})"
  printf "$format" "hand-over ${size}B ($n rounds)" "$(cell quenlith <<<"$lines")" "$(cell floor <<<"$lines")" \
    "$(cell notepad <<<"$lines")" "$(cell earlier <<<"$lines")" "$(ratio floor <<<"$lines")" \
    "$(ratio notepad <<<"$lines")" "$(ratio earlier <<<"$lines")"
done

if [ "$unbroken_timeout_s" -gt 0 ]; then
  { yes 'lorem ipsum dolor sit amet consectetur' || true; } | tr '\n' ' ' | head -c "$(numfmt --from=iec 1M)" \
    > "$work/unbroken.txt" || true
  descriptor unbroken.txt "$work/run-unbroken.xml"
  lines="$(probe 1 $((unbroken_timeout_s * 1000)) quenlith "$quenlith" "$(winpath "$work/run-unbroken.xml")")"
  printf '%-26s %s\n' "1 MB, no line break" "$(cell quenlith <<<"$lines")"
fi
