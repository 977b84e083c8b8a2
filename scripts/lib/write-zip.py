#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the names and contents of the files in it.

    python3 scripts/lib/write-zip.py --time EPOCH OUTPUT.zip FILE...

Each file becomes an entry at the top level of the zip, under its own name; the entries are
sorted by name, all carry the time EPOCH (seconds since 1970, read as UTC; a zip's clock has
two-second steps and starts in 1980) and the mode rw-r--r--, and are deflated at level 9.
No extra fields, no directory entries, no comment. Only the standard library is used.
"""
import argparse
import os
import time
import zipfile

DOS_EPOCH = 315532800  # 1 January 1980, the earliest time a zip entry can hold


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--time", type=int, required=True, help="entry time, seconds since 1970")
    parser.add_argument("output")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    stamp = time.gmtime(max(args.time, DOS_EPOCH))[:6]
    names = {}
    for path in args.files:
        name = os.path.basename(path)
        if name in names:
            parser.error(f"two files named {name}")
        names[name] = path

    partial = args.output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(names, key=lambda n: n.encode("utf-8")):
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(names[name], "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    os.replace(partial, args.output)


if __name__ == "__main__":
    main()
