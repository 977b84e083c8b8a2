#!/usr/bin/env python3
"""Reads a 64-bit Windows executable's headers and checks what a current Windows binary has.

    python3 scripts/lib/pe-check.py EXE [--debug FILE] [--version X.Y.Z] [--time-stamp N] [--signed]

Checks, from the file's own bytes (not from what the linker was told):
  - ASLR: DYNAMIC_BASE, with a base relocation table (without one the loader cannot move it);
  - high-entropy ASLR: HIGH_ENTROPY_VA and LARGE_ADDRESS_AWARE;
  - DEP: NX_COMPAT;
  - no section both writable and executable;
  - only the system's DLLs imported (the C++ runtime, libssp and winpthread linked in);
  - delay-loaded imports (a DLL loaded at the first call into it): found through the delay
    import directory and, since GNU ld leaves that directory empty, as the descriptors that the
    image holds; each names a system DLL that the import table does not load at the start
    already, its functions by name, a module handle and an address table in writable
    sections, and for each function a first address in code (the stub that loads the DLL);
    with --debug, every delay-load descriptor among the debug file's symbols is one of them;
  - shipped without debug sections or a symbol table;
  - with --debug: a .gnu_debuglink that names that file with its CRC, and the file's symbols
    hold the stack protector (__stack_chk_fail, __stack_chk_guard);
  - with --version: the version resource's file and product version are X.Y.Z.0;
  - with --time-stamp: the image header's time stamp is N;
  - the image checksum in the optional header is the file's (signing rewrites it);
  - with --signed: an Authenticode certificate table, the file's last bytes, after every
    section: 8-byte aligned entries of PKCS#7 signed data (revision 2.0) that fill it, so
    that no byte outside the signed image follows it; without --signed: no certificate table.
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
DIR_SECURITY = 4  # the certificate table; its address is a file offset, not an RVA
DIR_BASERELOC = 5
DIR_DELAY_IMPORT = 13
DELAY_ATTRIBUTES_RVA = 1  # the descriptor's addresses are RVAs, not virtual addresses
DELAY_DESCRIPTOR_SIZE = 32
DELAY_DESCRIPTOR_SYMBOL = "__DELAY_IMPORT_DESCRIPTOR_"
ORDINAL_FLAG = 1 << 63
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002
OID_SIGNED_DATA = bytes.fromhex("06092A864886F70D010702")  # 1.2.840.113549.1.7.2, DER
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
        self.checksum_offset = optional + 64
        self.checksum = struct.unpack_from("<I", d, self.checksum_offset)[0]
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

    def section_of(self, rva):
        """The flags of the section that holds rva, or None."""
        for _, address, size, _, raw_size, flags in self.sections:
            if address <= rva < address + size:
                return flags
        return None

    def is_text(self, offset, end):
        """Whether the bytes from offset up to a zero at or before end are a printable name."""
        stop = self.data.find(b"\0", offset, end)
        return stop > offset and all(0x20 < b < 0x7F for b in self.data[offset:stop])

    def delay_descriptor(self, rva):
        """The delay-load descriptor at rva as (dll, functions, problems), or None when the bytes
        there are not one: RVA addresses, a DLL's name, its import name table and address table
        in the image, no binding."""
        try:
            offset = self.offset_of(rva)
            attributes, name, module, iat, names, bound, unload, stamp = struct.unpack_from("<8I", self.data, offset)
            if attributes != DELAY_ATTRIBUTES_RVA or bound or stamp or not (name and module and iat and names):
                return None
            name_offset = self.offset_of(name)
            if not self.is_text(name_offset, name_offset + 256):
                return None
            dll = self.c_string(name_offset)
            if not dll.lower().endswith(".dll"):
                return None
            functions, firsts = [], []
            entry, slot = self.offset_of(names), self.offset_of(iat)
            while True:
                thunk = struct.unpack_from("<Q", self.data, entry)[0]
                if not thunk:
                    break
                if thunk & ORDINAL_FLAG:
                    functions.append(f"#{thunk & 0xFFFF}")
                else:
                    functions.append(self.c_string(self.offset_of(thunk) + 2))  # after the hint
                firsts.append(struct.unpack_from("<Q", self.data, slot)[0])
                entry, slot = entry + 8, slot + 8
        except (ValueError, struct.error):
            return None
        problems = []
        if not functions:
            problems.append("no function")
        for what, address in (("module handle", module), ("address table", iat)):
            if not (self.section_of(address) or 0) & SCN_MEM_WRITE:
                problems.append(f"its {what} is not writable")
        for function, first in zip(functions, firsts):
            if not (self.section_of(first - self.image_base) or 0) & SCN_MEM_EXECUTE:
                problems.append(f"{function} does not lead to code that loads the DLL")
        if unload and self.section_of(unload) is None:
            problems.append("its unload table lies outside the image")
        return dll, functions, problems

    def delay_imports(self):
        """{descriptor RVA: (dll, functions, problems)} for the descriptors that the delay import
        directory lists and for every other one in the sections' bytes (4-byte aligned)."""
        found = {}
        rva, size = self.directories[DIR_DELAY_IMPORT] if len(self.directories) > DIR_DELAY_IMPORT else (0, 0)
        at = rva
        while size and at + DELAY_DESCRIPTOR_SIZE <= rva + size:
            descriptor = self.delay_descriptor(at)
            if descriptor is None:
                break
            found[at] = descriptor
            at += DELAY_DESCRIPTOR_SIZE
        for name, address, _, raw_offset, raw_size, _ in self.sections:
            if name == ".reloc":
                continue
            for at in range(address, address + raw_size - DELAY_DESCRIPTOR_SIZE + 1, 4):
                if at not in found and struct.unpack_from("<I", self.data, raw_offset + at - address)[0] == \
                        DELAY_ATTRIBUTES_RVA:
                    descriptor = self.delay_descriptor(at)
                    if descriptor is not None:
                        found[at] = descriptor
        return found

    def symbol_addresses(self, prefix):
        """{name: RVA} of the defined symbols whose names begin with prefix."""
        return {name: value - self.image_base for name, value in self.symbol_values().items() if name.startswith(prefix)}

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
        return set(self.symbol_values())

    def symbol_values(self):
        """{name: virtual address} of the symbols defined in the image."""
        values = {}
        index = 0
        while index < self.symbol_count:
            entry = self.symbol_table + 18 * index
            raw, value, section, aux = (self.data[entry:entry + 8], struct.unpack_from("<I", self.data, entry + 8)[0],
                                        struct.unpack_from("<h", self.data, entry + 12)[0], self.data[entry + 17])
            if raw[:4] == b"\0\0\0\0":
                name = self.c_string(self.strings + struct.unpack_from("<I", raw, 4)[0])
            else:
                name = raw.rstrip(b"\0").decode("ascii", "replace")
            if 0 < section <= len(self.sections):  # defined in the image: its section's address plus the offset
                values[name] = self.image_base + self.sections[section - 1][1] + value
            index += 1 + aux
        return values

    def file_version(self):
        data, _ = self.resources()
        at = data.find(struct.pack("<I", FIXED_FILE_INFO_SIGNATURE)) if data else -1
        if at < 0:
            return None
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, at + 8)
        split = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        return split(file_ms, file_ls), split(product_ms, product_ls)

    def computed_checksum(self):
        """The image checksum: 16-bit sums of the file without its checksum field, plus its length."""
        data = self.data + b"\0" * (len(self.data) % 2)
        words = struct.unpack(f"<{len(data) // 2}H", data)
        skipped = self.checksum_offset // 2
        total = sum(words) - words[skipped] - words[skipped + 1]
        while total >> 16:
            total = (total & 0xFFFF) + (total >> 16)
        return (total + len(self.data)) & 0xFFFFFFFF

    def certificates(self):
        """The certificate table's entries as (offset, length, revision, type), or None without one."""
        offset, size = self.directories[DIR_SECURITY] if len(self.directories) > DIR_SECURITY else (0, 0)
        if not size:
            return None
        entries = []
        at = offset
        while at + 8 <= min(offset + size, len(self.data)):
            length, revision, kind = struct.unpack_from("<IHH", self.data, at)
            entries.append((at, length, revision, kind))
            if length < 8:
                break
            at += (length + 7) & ~7
        return entries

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
    yield delay_import_check(image, dlls, args.debug)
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
    computed = image.computed_checksum()
    yield (image.checksum == computed, f"image checksum 0x{image.checksum:x}, the file's 0x{computed:x}")
    yield certificate_check(image, args.signed)


def delay_import_check(image, dlls, debug):
    """(passed, text) for the delay-loaded imports."""
    found = image.delay_imports()
    problems = []
    loaded = {name.lower() for name in dlls}
    for dll, _, trouble in found.values():
        if dll.lower() not in SYSTEM_DLLS:
            problems.append(f"{dll} is not a system DLL")
        if dll.lower() in loaded:
            problems.append(f"{dll} is loaded at the start as well (the import table names it)")
        problems += [f"{dll}: {each}" for each in trouble]
    if debug:
        for symbol, rva in sorted(Image(debug).symbol_addresses(DELAY_DESCRIPTOR_SYMBOL).items()):
            if rva not in found:
                problems.append(f"{symbol} at 0x{rva:x} is no delay-load descriptor that was found")
    listed = "; ".join(f"{dll} ({' '.join(functions)})" for dll, functions, _ in found.values()) or "none"
    return (not problems, f"delay-loaded imports, each loaded at its first call: {listed}"
                          f"{': ' + '; '.join(problems) if problems else ''}")


def certificate_check(image, signed):
    """(passed, text) for the certificate table that --signed asks for or rules out."""
    entries = image.certificates()
    if not signed:
        return (entries is None, "unsigned: no certificate table" if entries is None else
                f"a certificate table of {len(entries)} entries, but no signature was asked for")
    if entries is None:
        return (False, "signed: no certificate table")
    offset, size = image.directories[DIR_SECURITY]
    sections_end = max(raw_offset + raw_size for _, _, _, raw_offset, raw_size, _ in image.sections)
    problems = []
    if offset % 8:
        problems.append(f"starts at {offset}, not 8-byte aligned")
    if offset < sections_end:
        problems.append(f"starts at {offset}, inside the sections (they end at {sections_end})")
    if offset + size != len(image.data):
        problems.append(f"ends at {offset + size}, the file at {len(image.data)}")
    filled = sum((length + 7) & ~7 for _, length, _, _ in entries)
    if filled != size:
        problems.append(f"its entries fill {filled} of its {size} bytes")
    for at, length, revision, kind in entries:
        body = image.data[at + 8:at + length]
        if revision != WIN_CERT_REVISION_2_0 or kind != WIN_CERT_TYPE_PKCS_SIGNED_DATA:
            problems.append(f"an entry of revision 0x{revision:04x} and type {kind}")
        elif not (body[:1] == b"\x30" and OID_SIGNED_DATA in body[:32]):
            problems.append(f"an entry at {at} that is not PKCS#7 signed data")
    return (not problems, f"signed: certificate table of {len(entries)} entries, {size} bytes at {offset}"
                          f"{': ' + '; '.join(problems) if problems else ''}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--debug", help="the separate debug file that the exe links to")
    parser.add_argument("--version", help="the expected version, X.Y.Z")
    parser.add_argument("--time-stamp", type=int, help="the expected image time stamp")
    parser.add_argument("--signed", action="store_true", help="expect an Authenticode signature")
    args = parser.parse_args()
    failed = 0
    for passed, text in checks(Image(args.exe), args):
        print(("ok    " if passed else "FAIL  ") + text)
        failed += not passed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
