#!/usr/bin/env python3
"""Damaged copies of the real files written by other programs, as fuzz seeds:
each file cut at half its length, and whole with bytes flipped across it.
Usage: damaged_copies.py REALWORLD-DIR OUT-DIR
Writes OUT-DIR/<kind>/ in the input form of each kind's fuzz target."""
import pathlib
import sys

# kind: (folder under realworld, extensions, bytes the fuzz target reads first)
KINDS = {
    "dbase": ("dbf", {".dbf"}, b""),
    "xls": ("xls", {".xls"}, b""),
    "paradox": ("paradox", {".db"}, b"\x00"),  # the table alone
    "access": ("mdb", {".mdb", ".accdb"}, b""),
    "text": ("text", {".csv", ".txt", ".tsv"}, b"\x04"),  # comma, header row
}


def flipped(data: bytes) -> bytes:
    copy = bytearray(data)
    for i in range(16):
        at = len(copy) * (2 * i + 1) // 32
        if at < len(copy):
            copy[at] ^= 0xFF
    return bytes(copy)


def main() -> None:
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for kind, (folder, extensions, prefix) in KINDS.items():
        target = out / kind
        target.mkdir(parents=True, exist_ok=True)
        for path in sorted((source / folder).rglob("*")):
            if not path.is_file() or path.suffix.lower() not in extensions:
                continue
            data = path.read_bytes()
            name = path.name
            (target / (name + ".cut")).write_bytes(prefix + data[: len(data) // 2])
            (target / (name + ".flipped")).write_bytes(prefix + flipped(data))


if __name__ == "__main__":
    main()
