#!/usr/bin/env python3
"""Checks what a release's Windows Installer package holds, read back with msitools.

    python3 scripts/lib/msi-check.py PACKAGE.msi --version X.Y.Z --upgrade-code GUID
                                     --time EPOCH --files DIR

Checks, from the package's own tables (msiinfo) and files (msiextract):
  - the product: name Quenlith, version X.Y.Z, manufacturer, the UpgradeCode GUID, per machine;
  - the summary: a 64-bit package, created and saved at EPOCH;
  - the files: exactly Quenlith.exe and README.txt, in 64-bit components in the folder
    Quenlith under ProgramFiles64Folder, and the same bytes as those in DIR; no shortcut;
  - the registry values that hosts read, in the 64-bit and the 32-bit view:
    HKLM\\Software\\Quenlith InstallDir and the App Paths entry of Quenlith.exe;
  - the upgrade: older versions found and removed before anything is installed, newer ones
    found and refused with the usual message, this version refused when installed.
Prints one line per check, "ok" or "FAIL" first, and exits 1 when any check fails.
"""
import argparse
import datetime
import os
import subprocess
import sys
import tempfile

COMPONENT_64BIT = 0x100
ROOT_HKLM = 2
UPGRADE_ONLY_DETECT = 0x2
UPGRADE_INCLUDE_MINIMUM = 0x100
UPGRADE_INCLUDE_MAXIMUM = 0x200
APP_PATHS = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Quenlith.exe"


def table(package, name):
    """The rows of a table as dictionaries of column name to text."""
    text = subprocess.run(["msiinfo", "export", package, name], check=True, capture_output=True,
                          text=True).stdout
    lines = text.replace("\r\n", "\n").rstrip("\n").split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


def summary(package):
    text = subprocess.run(["msiinfo", "suminfo", package], check=True, capture_output=True, text=True,
                          env=dict(os.environ, TZ="UTC")).stdout
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def long_name(name):
    return name.split("|")[-1]  # "SHORT~1.EXE|Long name.exe" or just the name


def checks(args):
    package = args.package
    properties = {row["Property"]: row["Value"] for row in table(package, "Property")}
    wanted = {"ProductName": "Quenlith", "ProductVersion": args.version,
              "Manufacturer": "The Quenlith developers", "UpgradeCode": "{" + args.upgrade_code.upper() + "}",
              "ALLUSERS": "1"}
    for key, value in wanted.items():
        yield (properties.get(key) == value, f"property {key} {properties.get(key)!r}, expected {value!r}")

    info = summary(package)
    yield (info.get("Template") == "x64;1033", f"summary template {info.get('Template')!r} (64-bit, English)")
    stamp = datetime.datetime.fromtimestamp(args.time, datetime.timezone.utc).replace(tzinfo=None)
    for key in ("Created", "Last saved"):
        shown = " ".join(info.get(key, "").split())
        read = datetime.datetime.strptime(shown, "%a %b %d %H:%M:%S %Y") if shown else None
        yield (read == stamp, f"summary {key.lower()} {shown!r}, expected {stamp}")

    directories = {row["Directory"]: row for row in table(package, "Directory")}
    components = {row["Component"]: row for row in table(package, "Component")}
    files = table(package, "File")
    names = sorted(long_name(row["FileName"]) for row in files)
    yield (names == ["Quenlith.exe", "README.txt"], f"file table: {' '.join(names)}")
    for row in files:
        component = components.get(row["Component_"], {})
        folder = directories.get(component.get("Directory_"), {})
        placed = (long_name(folder.get("DefaultDir", "")) == "Quenlith" and
                  folder.get("Directory_Parent") == "ProgramFiles64Folder")
        bits64 = int(component.get("Attributes") or 0) & COMPONENT_64BIT
        yield (placed and bits64, f"{long_name(row['FileName'])}: component {row['Component_']} "
                                  f"{'64-bit' if bits64 else 'not 64-bit'}, in folder "
                                  f"{folder.get('DefaultDir')} under {folder.get('Directory_Parent')}")
    shortcuts = table(package, "Shortcut")
    yield (not shortcuts, f"no shortcut ({len(shortcuts)} in the Shortcut table)")
    with tempfile.TemporaryDirectory() as unpacked:
        subprocess.run(["msiextract", "-C", unpacked, package], check=True, capture_output=True)
        for name in ("Quenlith.exe", "README.txt"):
            path = os.path.join(unpacked, "Quenlith", name)
            with open(os.path.join(args.files, name), "rb") as f:
                expected = f.read()
            packed = open(path, "rb").read() if os.path.exists(path) else None
            yield (packed == expected, f"packed {name}: {'the same bytes as' if packed == expected else 'differs from'} "
                                       f"{os.path.join(args.files, name)}")

    registry = [(int(row["Root"]), row["Key"], row["Name"], row["Value"], row["Component_"])
                for row in table(package, "Registry")]
    for key, name, value in (("Software\\Quenlith", "InstallDir", "[INSTALLDIR]"),
                             (APP_PATHS, "", "[INSTALLDIR]Quenlith.exe")):
        views = sorted("64-bit" if int(components[r[4]]["Attributes"]) & COMPONENT_64BIT else "32-bit"
                       for r in registry if r[:4] == (ROOT_HKLM, key, name, value))
        yield (views == ["32-bit", "64-bit"],
               f"registry HKLM\\{key} {name or '(default)'} = {value}: in views {' '.join(views) or 'none'}")

    code = wanted["UpgradeCode"]
    upgrades = [row for row in table(package, "Upgrade") if row["UpgradeCode"] == code]
    older = [row for row in upgrades if row["VersionMax"] == args.version and not row["VersionMin"] and
             not int(row["Attributes"]) & (UPGRADE_ONLY_DETECT | UPGRADE_INCLUDE_MAXIMUM)]
    newer = [row for row in upgrades if row["VersionMin"] == args.version and not row["VersionMax"] and
             int(row["Attributes"]) & UPGRADE_ONLY_DETECT and not int(row["Attributes"]) & UPGRADE_INCLUDE_MINIMUM]
    yield (len(older) == 1 and len(newer) == 1,
           f"upgrade table: {len(older)} row finding older versions to remove, {len(newer)} finding newer ones")
    conditions = {row["Condition"]: row["Description"] for row in table(package, "LaunchCondition")}
    for prop, message in ((newer[0]["ActionProperty"] if newer else "?",
                           "A newer version of [ProductName] is already installed."),
                          ("Installed", "This version of [ProductName] is already installed.")):
        found = [c for c, d in conditions.items() if d == message and c.startswith("NOT " + prop)]
        yield (bool(found), f"launch condition on {prop}: {found[0] if found else 'missing'}, \"{message}\"")
    sequence = {row["Action"]: int(row["Sequence"]) for row in table(package, "InstallExecuteSequence")}
    order = ["FindRelatedProducts", "LaunchConditions", "InstallValidate", "RemoveExistingProducts",
             "InstallInitialize", "InstallFiles"]
    numbers = [sequence.get(action) for action in order]
    yield (None not in numbers and numbers == sorted(numbers),
           "install sequence " + ", ".join(f"{a} {n}" for a, n in zip(order, numbers)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("package")
    parser.add_argument("--version", required=True)
    parser.add_argument("--upgrade-code", required=True)
    parser.add_argument("--time", type=int, required=True)
    parser.add_argument("--files", required=True, help="the folder of the files the package must hold")
    args = parser.parse_args()
    failed = 0
    for passed, text in checks(args):
        print(("ok    " if passed else "FAIL  ") + text)
        failed += not passed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
