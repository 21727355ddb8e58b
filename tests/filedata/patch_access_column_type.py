#!/usr/bin/env python3
"""Copies an Access database with one column's type byte changed in its table
definition, so that the bytes stored in every row are read as another type
of the same fixed size (e.g. a Double read as a Large Number).

Usage: patch_access_column_type.py SOURCE TARGET COLUMN OLD-TYPE NEW-TYPE
  e.g. patch_access_column_type.py tika_testAccess_V1997.mdb \
           tika_testAccess_V1997_largenumber.mdb F 0x07 0x13

The column is found by name among the definitions held on single pages; the
script stops unless exactly one column of that name has the old type."""
import sys

# Jet 3 (Access 97) and Jet 4 / ACE (2000 and later) table definitions:
# page size, column count, real index count, first column entry, index entry
# size, column entry size, column size within the entry, name length bytes.
LAYOUTS = {
    3: dict(page=2048, cols=25, ridx=31, start=43, ridx_size=8, entry=18, size_at=16, name_len=1),
    4: dict(page=4096, cols=45, ridx=51, start=63, ridx_size=12, entry=25, size_at=23, name_len=2),
}


def u16(data: bytes, at: int) -> int:
    return int.from_bytes(data[at : at + 2], "little")


def u32(data: bytes, at: int) -> int:
    return int.from_bytes(data[at : at + 4], "little")


def columns(page: bytes, layout: dict, jet3: bool):
    """(entry offset, name) of each column of a definition page, or nothing
    when the definition does not fit this page."""
    count = u16(page, layout["cols"])
    entries = layout["start"] + u32(page, layout["ridx"]) * layout["ridx_size"]
    at = entries + count * layout["entry"]
    found = []
    for i in range(count):
        if at + layout["name_len"] > len(page):
            return []
        length = page[at] if jet3 else u16(page, at)
        at += layout["name_len"]
        raw = page[at : at + length]
        at += length
        name = raw.decode("latin-1") if jet3 else raw.decode("utf-16-le", "replace")
        found.append((entries + i * layout["entry"], name))
    return found


def main() -> None:
    source, target, name = sys.argv[1], sys.argv[2], sys.argv[3]
    old, new = int(sys.argv[4], 0), int(sys.argv[5], 0)
    data = bytearray(open(source, "rb").read())
    jet3 = data[0x14] == 0
    layout = LAYOUTS[3 if jet3 else 4]
    matches = []
    for start in range(0, len(data), layout["page"]):
        page = bytes(data[start : start + layout["page"]])
        if page[:2] != b"\x02\x01":
            continue
        for entry, column in columns(page, layout, jet3):
            if column == name and page[entry] == old:
                matches.append((start + entry, u16(page, entry + layout["size_at"])))
    if len(matches) != 1:
        sys.exit(f"{len(matches)} columns named {name} of type {old:#04x}: expected one")
    offset, size = matches[0]
    data[offset] = new
    open(target, "wb").write(data)
    print(f"{target}: byte {offset:#x} ({name}, {size} bytes) {old:#04x} -> {new:#04x}")


if __name__ == "__main__":
    main()
