#!/usr/bin/env python3
"""Says what takes the space in an executable, from the GNU ld map of its link.

    python3 scripts/lib/link-map-sizes.py LINK.map [COUNT]

Adds up the input sections that the linker placed in the image's loaded sections (.text,
.rdata, .data, .pdata, .xdata, .idata, .rsrc, ...; not .bss and not debug sections), once
by output section, once by archive or object file, and once by archive member, and prints
each table largest first (COUNT rows, default 25). Make the map with -Wl,-Map,LINK.map, for
example: cmake --preset windows -B /tmp/sized -DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map,/tmp/q.map
Only the standard library is used.
"""
import collections
import re
import sys

LOADED = {".text", ".data", ".rdata", ".pdata", ".xdata", ".idata", ".CRT", ".tls", ".rsrc"}


def input_sections(lines):
    """Yields (output section, input file, size) for each input section in the memory map."""
    output = None
    pending = False  # an input section name stood alone on the line before its address
    in_map = False
    for line in lines:
        if line.startswith("Linker script and memory map"):
            in_map = True
            continue
        if not in_map:
            continue
        heading = re.match(r"^(\.\S+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+", line)
        if heading:
            output = heading.group(1)
            continue
        if re.match(r"^ \.\S+\s*$", line):
            pending = True
            continue
        placed = re.match(r"^ (\.\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if placed and (placed.group(1) or pending):
            yield output, placed.group(3).strip(), int(placed.group(2), 16)
        pending = False


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 25
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    by_section, by_file, by_member = (collections.Counter() for _ in range(3))
    for output, source, size in input_sections(lines):
        if output not in LOADED or not size:
            continue
        member = source.rsplit("/", 1)[-1]
        by_section[output] += size
        by_file[re.sub(r"\(.*\)$", "", member)] += size
        by_member[member] += size
    print(f"{sum(by_section.values())} bytes in loaded sections")
    for title, table in (("by section", by_section), ("by archive or object", by_file),
                         ("by archive member", by_member)):
        print(f"\n{title}:")
        for name, size in table.most_common(count):
            print(f"{size:9d}  {name}")


if __name__ == "__main__":
    main()
