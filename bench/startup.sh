#!/usr/bin/env bash
# Start-up benchmark (prints figures, asserts nothing): the median time from the start of a
# process to its main window's first paint, for Quenlith.exe beside programs of the same kind
# under the same Wine prefix, in one run:
#   - no arguments: Quenlith against floor_window (the smallest window program), and
#     against floor_controls (the same with Quenlith's kinds of controls, no work of its own);
#   - hand-overs of 100 KB, 1 MB and 10 MB data files: Quenlith (descriptor and data file)
#     against floor_memo (a window with one word-wrapped EDIT of memDAT's size in
#     "MS Sans Serif" 8 pt, filled from the same file) and Wine's notepad opening the file;
#   - a 1 MB data file without any line break: Quenlith alone, once.
# Usage: bench/startup.sh [build dir of the Windows preset, default build/windows]
# Environment: RUNS (default 9), HANDOVER_RUNS (5), LARGE_RUNS (3 for 10 MB),
#              UNBROKEN_TIMEOUT_S (1800; 0 leaves the unbroken line out).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/setup.sh"
build="$(cd "${1:-$QUENLITH_ROOT/build/windows}" && pwd)"
runs="${RUNS:-9}"
handover_runs="${HANDOVER_RUNS:-5}"
large_runs="${LARGE_RUNS:-3}"
unbroken_timeout_s="${UNBROKEN_TIMEOUT_S:-1800}"

for program in Quenlith.exe bench/win/floor_window.exe bench/win/floor_controls.exe bench/win/floor_memo.exe \
               bench/win/startup_probe.exe; do
  [ -f "$build/$program" ] || { log "missing $build/$program: build the windows preset first"; exit 1; }
done
quenlith_wine_ready

# A Linux path as Wine's programs see it.
winpath() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }

quenlith="$(winpath "$build/Quenlith.exe")"
floor_window="$(winpath "$build/bench/win/floor_window.exe")"
floor_memo="$(winpath "$build/bench/win/floor_memo.exe")"
floor_controls="$(winpath "$build/bench/win/floor_controls.exe")"
notepad='C:\windows\system32\notepad.exe'

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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

# Runs the probe on LABEL EXE ARGUMENTS triples; prints its lines (label, median, min, max, runs, failed).
probe() {
  local runs="$1" timeout_ms="$2"
  shift 2
  wine "$build/bench/win/startup_probe.exe" "$runs" "$timeout_ms" "$@" </dev/null 2>"$work/probe.err" | tr -d '\r'
  if [ -s "$work/probe.err" ]; then sed 's/^/  probe: /' "$work/probe.err" >&2; fi
}

# "median (min-max)" of a probe line, or "-" for a program that never came up.
cell() { awk -F'\t' -v l="$1" '$1 == l { if ($2 == "-") print "failed"; else printf "%.0f (%.0f-%.0f)%s", $2, $3, $4, ($6 > 0 ? " " $6 " failed" : "") }'; }
median() { awk -F'\t' -v l="$1" '$1 == l { print $2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }

row() {
  local name="$1" lines="$2" floor_label="$3" notepad_cell="$4"
  printf '%-26s %-22s %-22s %-22s %s\n' "$name" "$(cell quenlith <<<"$lines")" "$(cell "$floor_label" <<<"$lines")" \
    "$notepad_cell" "$(ratio "$(median quenlith <<<"$lines")" "$(median "$floor_label" <<<"$lines")")"
}

printf 'Start of the process to the main window'"'"'s first paint: median (min-max) in ms\n'
printf 'Wine %s, prefix %s\n\n' "$(wine --version 2>/dev/null)" "$WINEPREFIX"
printf '%-26s %-22s %-22s %-22s %s\n' "case" "Quenlith" "floor" "notepad" "Quenlith/floor"

lines="$(probe "$runs" 60000 quenlith "$quenlith" "" floor "$floor_window" "" controls "$floor_controls" "")"
row "no arguments ($runs runs)" "$lines" floor "-"
row "  floor with the controls" "$lines" controls "-"

for size in 100K 1M 10M; do
  bytes=$(numfmt --from=iec "$size")
  text_file "$bytes" "$work/data-$size.txt"
  descriptor "data-$size.txt" "$work/run-$size.xml"
  n="$handover_runs"
  [ "$size" = 10M ] && n="$large_runs"
  lines="$(probe "$n" 300000 quenlith "$quenlith" "$(winpath "$work/run-$size.xml")" \
    floor "$floor_memo" "$(winpath "$work/data-$size.txt")" notepad "$notepad" "$(winpath "$work/data-$size.txt")")"
  row "hand-over ${size}B ($n runs)" "$lines" floor "$(cell notepad <<<"$lines")"
done

if [ "$unbroken_timeout_s" -gt 0 ]; then
  { yes 'lorem ipsum dolor sit amet consectetur' || true; } | tr '\n' ' ' | head -c "$(numfmt --from=iec 1M)" \
    > "$work/unbroken.txt" || true
  descriptor unbroken.txt "$work/run-unbroken.xml"
  lines="$(probe 1 $((unbroken_timeout_s * 1000)) quenlith "$quenlith" "$(winpath "$work/run-unbroken.xml")")"
  printf '%-26s %-22s\n' "1 MB, no line break" "$(cell quenlith <<<"$lines")"
fi
