#!/usr/bin/env python3
"""Reads a 64-bit Windows executable's headers and checks what a current Windows binary has.

    python3 scripts/lib/pe-check.py EXE [--debug FILE] [--version X.Y.Z] [--time-stamp N]

Checks, from the file's own bytes (not from what the linker was told):
  - ASLR: DYNAMIC_BASE, with a base relocation table (without one the loader cannot move it);
  - high-entropy ASLR: HIGH_ENTROPY_VA and LARGE_ADDRESS_AWARE;
  - DEP: NX_COMPAT;
  - no section both writable and executable;
  - only the system's DLLs imported (the C++ runtime, libssp and winpthread linked in);
  - shipped without debug sections or a symbol table;
  - with --debug: a .gnu_debuglink that names that file with its CRC, and the file's symbols
    hold the stack protector (__stack_chk_fail, __stack_chk_guard);
  - with --version: the version resource's file and product version are X.Y.Z.0;
  - with --time-stamp: the image header's time stamp is N.
Prints one line per check, "ok" or "FAIL" first, and exits 1 when any check fails.
Only the standard library is used.
"""
import argparse
import os
import struct
import sys
import zlib

MACHINE_AMD64 = 0x8664
PE32_PLUS = 0x20B
FILE_RELOCS_STRIPPED = 0x0001
FILE_LARGE_ADDRESS_AWARE = 0x0020
DLL_HIGH_ENTROPY_VA = 0x0020
DLL_DYNAMIC_BASE = 0x0040
DLL_NX_COMPAT = 0x0100
SCN_MEM_EXECUTE = 0x20000000
SCN_MEM_READ = 0x40000000
SCN_MEM_WRITE = 0x80000000
DIR_IMPORT = 1
DIR_RESOURCE = 2
DIR_BASERELOC = 5
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD
# DLLs that every Windows installation has; anything else would have to ship beside the exe.
SYSTEM_DLLS = {"advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
               "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "user32.dll"}


class Image:
    """The headers, sections and COFF symbols of a PE file."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError(f"{path}: not an executable (no MZ header)")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE signature")
        (self.machine, sections, self.time_stamp, self.symbol_table, self.symbol_count,
         optional_size, self.characteristics) = struct.unpack_from("<HHIIIHH", d, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", d, optional)[0]
        if self.magic != PE32_PLUS:
            raise ValueError(f"{path}: not a PE32+ (64-bit) image")
        self.image_base = struct.unpack_from("<Q", d, optional + 24)[0]
        self.dll_characteristics = struct.unpack_from("<H", d, optional + 70)[0]
        directory_count = struct.unpack_from("<I", d, optional + 108)[0]
        self.directories = [struct.unpack_from("<II", d, optional + 112 + 8 * i)
                            for i in range(directory_count)]
        self.strings = self.symbol_table + 18 * self.symbol_count  # COFF string table
        self.sections = []
        for i in range(sections):
            raw_name, virtual_size, address, raw_size, raw_offset = struct.unpack_from(
                "<8sIIII", d, optional + optional_size + 40 * i)
            flags = struct.unpack_from("<I", d, optional + optional_size + 40 * i + 36)[0]
            # The bytes on file are padded to the file alignment; the virtual size is the content's.
            content = min(virtual_size, raw_size) if virtual_size else raw_size
            self.sections.append((self.section_name(raw_name), address, max(virtual_size, raw_size),
                                  raw_offset, content, flags))

    def section_name(self, raw):
        name = raw.rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("/") and self.symbol_table:  # a long name, kept in the string table
            return self.c_string(self.strings + int(name[1:]))
        return name

    def c_string(self, offset):
        end = self.data.index(b"\0", offset)
        return self.data[offset:end].decode("ascii", "replace")

    def offset_of(self, rva):
        for _, address, size, raw_offset, raw_size, _ in self.sections:
            if address <= rva < address + size and rva - address < raw_size:
                return raw_offset + rva - address
        raise ValueError(f"address 0x{rva:x} lies in no section")

    def section(self, wanted):
        for name, _, _, raw_offset, raw_size, flags in self.sections:
            if name == wanted:
                return self.data[raw_offset:raw_offset + raw_size], flags
        return None, 0

    def imported_dlls(self):
        rva, size = self.directories[DIR_IMPORT]
        names = []
        if not size:
            return names
        entry = self.offset_of(rva)
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, entry)
            if not any(descriptor):
                return names
            names.append(self.c_string(self.offset_of(descriptor[3])))
            entry += 20

    def symbols(self):
        names = set()
        index = 0
        while index < self.symbol_count:
            entry = self.symbol_table + 18 * index
            raw, section, aux = (self.data[entry:entry + 8],
                                 struct.unpack_from("<h", self.data, entry + 12)[0], self.data[entry + 17])
            if raw[:4] == b"\0\0\0\0":
                name = self.c_string(self.strings + struct.unpack_from("<I", raw, 4)[0])
            else:
                name = raw.rstrip(b"\0").decode("ascii", "replace")
            if section > 0:  # defined in the image
                names.add(name)
            index += 1 + aux
        return names

    def file_version(self):
        data, _ = self.resources()
        at = data.find(struct.pack("<I", FIXED_FILE_INFO_SIGNATURE)) if data else -1
        if at < 0:
            return None
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, at + 8)
        split = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        return split(file_ms, file_ls), split(product_ms, product_ls)

    def resources(self):
        rva, size = self.directories[DIR_RESOURCE]
        if not size:
            return None, 0
        start = self.offset_of(rva)
        return self.data[start:start + size], size


def flags_text(flags):
    return ("r" if flags & SCN_MEM_READ else "-") + ("w" if flags & SCN_MEM_WRITE else "-") + \
           ("x" if flags & SCN_MEM_EXECUTE else "-")


def checks(image, args):
    """Yields (passed, text) for each check."""
    dll = image.dll_characteristics
    relocations = image.directories[DIR_BASERELOC][1]
    yield (image.machine == MACHINE_AMD64, f"machine x86-64 (0x{image.machine:04x}), PE32+")
    yield (bool(dll & DLL_DYNAMIC_BASE) and relocations > 0 and
           not image.characteristics & FILE_RELOCS_STRIPPED,
           f"ASLR: DYNAMIC_BASE {'set' if dll & DLL_DYNAMIC_BASE else 'missing'}, "
           f"base relocation table of {relocations} bytes")
    yield (bool(dll & DLL_HIGH_ENTROPY_VA) and bool(image.characteristics & FILE_LARGE_ADDRESS_AWARE),
           f"high-entropy ASLR: HIGH_ENTROPY_VA {'set' if dll & DLL_HIGH_ENTROPY_VA else 'missing'}, "
           f"LARGE_ADDRESS_AWARE {'set' if image.characteristics & FILE_LARGE_ADDRESS_AWARE else 'missing'}, "
           f"image base 0x{image.image_base:x}")
    yield (bool(dll & DLL_NX_COMPAT), f"DEP: NX_COMPAT {'set' if dll & DLL_NX_COMPAT else 'missing'} "
                                      f"(DllCharacteristics 0x{dll:04x})")
    both = [name for name, *_, flags in image.sections if flags & SCN_MEM_WRITE and flags & SCN_MEM_EXECUTE]
    layout = " ".join(f"{name} {flags_text(flags)}" for name, *_, flags in image.sections)
    yield (not both, f"no section both writable and executable{': ' + ', '.join(both) if both else ''} ({layout})")
    dlls = image.imported_dlls()
    foreign = [name for name in dlls if name.lower() not in SYSTEM_DLLS]
    yield (not foreign, f"imports only system DLLs: {' '.join(dlls)}"
                        f"{'; not a system DLL: ' + ' '.join(foreign) if foreign else ''}")
    debug_sections = [name for name, *_ in image.sections if name.startswith((".debug", ".zdebug"))]
    yield (not debug_sections and image.symbol_count == 0,
           f"stripped: {len(debug_sections)} debug sections, {image.symbol_count} symbols")
    if args.debug:
        link, _ = image.section(".gnu_debuglink")
        with open(args.debug, "rb") as f:
            crc = zlib.crc32(f.read())
        name = link[:link.index(b"\0")].decode() if link else None
        stored = struct.unpack_from("<I", link, len(link) - 4)[0] if link else None
        yield (name == os.path.basename(args.debug) and stored == crc,
               f".gnu_debuglink names {name} with CRC {stored if stored is None else hex(stored)}; "
               f"{os.path.basename(args.debug)} has CRC {crc:#x}")
        symbols = Image(args.debug).symbols()
        wanted = ["__stack_chk_fail", "__stack_chk_guard"]
        missing = [s for s in wanted if s not in symbols]
        yield (not missing, f"stack protector linked in: {' '.join(s for s in wanted if s in symbols)}"
                            f"{'; missing ' + ' '.join(missing) if missing else ''}")
    if args.version:
        versions = image.file_version()
        expected = args.version + ".0"
        yield (versions == (expected, expected),
               f"version resource: file {versions[0] if versions else 'none'}, "
               f"product {versions[1] if versions else 'none'}, expected {expected}")
    if args.time_stamp is not None:
        yield (image.time_stamp == args.time_stamp,
               f"time stamp {image.time_stamp}, expected {args.time_stamp}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--debug", help="the separate debug file that the exe links to")
    parser.add_argument("--version", help="the expected version, X.Y.Z")
    parser.add_argument("--time-stamp", type=int, help="the expected image time stamp")
    args = parser.parse_args()
    failed = 0
    for passed, text in checks(Image(args.exe), args):
        print(("ok    " if passed else "FAIL  ") + text)
        failed += not passed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
