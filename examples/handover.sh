#!/usr/bin/env bash
# A host's side of the hand-over: writes a descriptor and a data file into a fresh
# temporary folder and starts Quenlith with the descriptor's Windows path.
#   examples/handover.sh            the pair in examples/, kept after loading
#   examples/handover.sh --delete   the same, with DeleteAfterLoad set to true
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="$(mktemp -d)"
cp "$here/course.dat" "$folder/course.dat"
if [ "${1:-}" = "--delete" ]; then
  sed 's|<DeleteAfterLoad>false<|<DeleteAfterLoad>true<|' "$here/course.xml" >"$folder/course.xml"
else
  cp "$here/course.xml" "$folder/course.xml"
fi
# Wine maps the Linux root to drive Z:.
descriptor="Z:$(tr / '\\' <<<"$folder/course.xml")"
echo "descriptor: $descriptor"
"$here/../scripts/run" "$descriptor"
echo "left in $folder: $(ls "$folder" | tr '\n' ' ')"
