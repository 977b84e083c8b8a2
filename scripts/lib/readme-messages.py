#!/usr/bin/env python3
"""Checks that the messages a release's README.txt lists are texts of the program.

    python3 scripts/lib/readme-messages.py README.txt EXE

The messages are the lines of the README's "Messages" section indented by exactly four
blanks. A <placeholder> stands for what the program fills in; each piece of a message
between placeholders must occur in the executable, as 8-bit text or as UTF-16 (the program
keeps some texts in each). A full stop that ends a piece is not looked for: the program's
exception box appends one to a message. Prints one line per message, "ok" or "FAIL" first,
and exits 1 when any message is not found. Only the standard library is used.
"""
import re
import sys


def messages(readme):
    lines = readme.splitlines()
    start = lines.index("Messages") + 2  # past the heading and its underline
    for at in range(start, len(lines)):
        line = lines[at]
        if at + 1 < len(lines) and lines[at + 1].startswith("---"):
            return  # the next section's heading
        if line.startswith("    ") and not line.startswith("     "):
            yield line.strip()


def pieces(message):
    for piece in re.split(r"<[^>]*>", message):
        piece = piece[:-1] if piece.endswith(".") else piece
        if piece.strip():
            yield piece


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="ascii") as f:
        readme = f.read().replace("\r\n", "\n")
    with open(sys.argv[2], "rb") as f:
        exe = f.read()
    failed = 0
    listed = list(messages(readme))
    if not listed:
        print("FAIL  the README lists no messages")
        return 1
    for message in listed:
        missing = [p for p in pieces(message) if p.encode("cp1252") not in exe and p.encode("utf-16-le") not in exe]
        print(("ok    " if not missing else "FAIL  ") + message +
              ("" if not missing else "  (not in the program: " + " | ".join(repr(p) for p in missing) + ")"))
        failed += bool(missing)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
