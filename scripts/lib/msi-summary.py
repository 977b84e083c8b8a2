#!/usr/bin/env python3
"""Gives a Windows Installer package the summary information that its content determines.

    python3 scripts/lib/msi-summary.py --time EPOCH --namespace GUID PACKAGE.msi

wixl stamps a package with the time it was built and a random package code (the summary's
revision number). This rewrites both in place, in the package's own bytes: the creation and
last-saved times become EPOCH (seconds since 1970, UTC), and the package code becomes a
name-based UUID (version 5, in the namespace GUID) of the SHA-256 of the package as it reads
with a package code of zeros. A package whose tables, files or version differ gets another
code; the same content always gets the same one. Prints the package code.

The package is an OLE compound file; the summary is the property set in its stream
"\\x05SummaryInformation". Only the standard library is used.
"""
import argparse
import hashlib
import struct
import uuid

SIGNATURE = bytes.fromhex("D0CF11E0A1B11AE1")
END_OF_CHAIN = 0xFFFFFFFE
SUMMARY_STREAM = "\x05SummaryInformation"
PID_REVISION = 9  # the package code, as text "{XXXXXXXX-...}"
PID_CREATED = 12
PID_LAST_SAVED = 13
VT_LPSTR = 30
VT_FILETIME = 64
FILETIME_1970 = 116444736000000000  # 1 January 1970 in 100 ns steps since 1601
ZERO_CODE = "{" + str(uuid.UUID(int=0)).upper() + "}"


class CompoundFile:
    """The sectors of a compound file, enough to find a stream's bytes in the file."""

    def __init__(self, data):
        if data[:8] != SIGNATURE:
            raise ValueError("not a compound file (no OLE signature)")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (fat_sectors, directory_start, _, self.mini_cutoff, mini_fat_start, _,
         difat_start, difat_sectors) = struct.unpack_from("<IIIIIIII", data, 0x2C)
        difat = list(struct.unpack_from("<109I", data, 0x4C))
        per_sector = self.sector_size // 4
        sector = difat_start
        for _ in range(difat_sectors):  # further FAT sector numbers, the last entry links on
            entries = struct.unpack_from(f"<{per_sector}I", data, self.offset(sector))
            difat += entries[:-1]
            sector = entries[-1]
        self.fat = []
        for sector in difat[:fat_sectors]:
            self.fat += struct.unpack_from(f"<{per_sector}I", data, self.offset(sector))
        self.mini_fat = []
        for sector in self.chain(mini_fat_start):
            self.mini_fat += struct.unpack_from(f"<{per_sector}I", data, self.offset(sector))
        self.entries = []
        for sector in self.chain(directory_start):
            for at in range(self.offset(sector), self.offset(sector) + self.sector_size, 128):
                name_size = struct.unpack_from("<H", data, at + 64)[0]
                name = data[at:at + max(name_size - 2, 0)].decode("utf-16-le")
                start, size = struct.unpack_from("<IQ", data, at + 116)
                self.entries.append((name, start, size & 0xFFFFFFFF if self.sector_size == 512 else size))
        _, root_start, _ = self.entries[0]
        self.mini_stream = list(self.chain(root_start))

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def chain(self, sector, fat=None):
        fat = self.fat if fat is None else fat
        seen = 0
        while sector != END_OF_CHAIN:
            yield sector
            sector = fat[sector]
            seen += 1
            if seen > len(fat):
                raise ValueError("a sector chain that loops")

    def stream_offsets(self, wanted):
        """The file offset of each byte of the stream named wanted, in order."""
        for name, start, size in self.entries:
            if name == wanted:
                break
        else:
            raise ValueError(f"no stream {wanted!r}")
        offsets = []
        if size < self.mini_cutoff:  # kept in mini sectors inside the root's mini stream
            for mini in self.chain(start, self.mini_fat):
                at = mini * self.mini_sector_size
                sector = self.mini_stream[at // self.sector_size]
                base = self.offset(sector) + at % self.sector_size
                offsets += range(base, base + self.mini_sector_size)
        else:
            for sector in self.chain(start):
                offsets += range(self.offset(sector), self.offset(sector) + self.sector_size)
        return offsets[:size]


def properties(stream):
    """Yields (property id, type, offset of the value) of the stream's first property set."""
    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    for index in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        kind = struct.unpack_from("<I", stream, section + at)[0]
        yield pid, kind, section + at + 4


def stamped(stream, code, epoch):
    """The summary stream with the package code and both times set."""
    stream = bytearray(stream)
    found = set()
    for pid, kind, at in properties(stream):
        if pid == PID_REVISION and kind == VT_LPSTR:
            size = struct.unpack_from("<I", stream, at)[0]
            text = code.encode("ascii") + b"\0"
            if size != len(text):
                raise ValueError(f"the package code takes {size} bytes, not {len(text)}")
            stream[at + 4:at + 4 + size] = text
        elif pid in (PID_CREATED, PID_LAST_SAVED) and kind == VT_FILETIME:
            struct.pack_into("<Q", stream, at, FILETIME_1970 + epoch * 10_000_000)
        else:
            continue
        found.add(pid)
    missing = {PID_REVISION, PID_CREATED, PID_LAST_SAVED} - found
    if missing:
        raise ValueError(f"the summary lacks properties {sorted(missing)}")
    return bytes(stream)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--time", type=int, required=True, help="seconds since 1970")
    parser.add_argument("--namespace", type=uuid.UUID, required=True, help="the namespace of package codes")
    parser.add_argument("package")
    args = parser.parse_args()

    with open(args.package, "rb") as f:
        data = bytearray(f.read())
    offsets = CompoundFile(bytes(data)).stream_offsets(SUMMARY_STREAM)
    summary = bytes(data[at] for at in offsets)

    def write(stream):
        for at, byte in zip(offsets, stream):
            data[at] = byte

    write(stamped(summary, ZERO_CODE, args.time))
    code = "{" + str(uuid.uuid5(args.namespace, hashlib.sha256(data).hexdigest())).upper() + "}"
    write(stamped(summary, code, args.time))
    with open(args.package, "wb") as f:
        f.write(data)
    print(code)


if __name__ == "__main__":
    main()
