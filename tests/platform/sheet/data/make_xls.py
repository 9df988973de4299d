#!/usr/bin/env python3
"""Writes customers.xls: a BIFF8 workbook (compound file) of one sheet "客户"
with a header row and 200 customers (code, name, phone as a number), the
fixture of the legacy-workbook import; and huge.xls, one cell in a sheet that
declares 65 536 rows by 256 columns, which a template must refuse."""
import struct

def rec(t, data=b""):
    return struct.pack("<HH", t, len(data)) + data

def bof(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))

def xlstr(s, short=False):
    wide = any(ord(c) > 127 for c in s)
    body = s.encode("utf-16-le") if wide else s.encode("latin-1")
    head = struct.pack("<B" if short else "<H", len(s)) + bytes([1 if wide else 0])
    return head + body

def workbook(path, rows, dims):
    strings = []
    index = {}
    for r in rows:
        for v in r:
            if isinstance(v, str) and v not in index:
                index[v] = len(strings)
                strings.append(v)
    cells = sum(1 for r in rows for v in r if isinstance(v, str))

    globals_ = bof(0x0005) + rec(0x0042, struct.pack("<H", 1200))
    globals_ += rec(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0x86, 0) + xlstr("宋体", True))
    for i in range(16):
        globals_ += rec(0x00E0, struct.pack("<HHHHHHIH", 0, 0, 0xFFF5 if i < 15 else 0x0001, 0x20, 0, 0, 0, 0x20C0))
    sst = struct.pack("<II", cells, len(strings)) + b"".join(xlstr(s) for s in strings)
    assert len(sst) < 8224
    globals_ += rec(0x00FC, sst)
    name = xlstr("客户", True)
    boundsheet_len = 4 + 4 + 2 + len(name)
    eof = rec(0x000A)
    sheet_at = len(globals_) + boundsheet_len + len(eof)
    globals_ += rec(0x0085, struct.pack("<IH", sheet_at, 0) + name) + eof

    sheet = bof(0x0010) + rec(0x0200, struct.pack("<IIHHH", 0, dims[0], 0, dims[1], 0))
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if isinstance(v, str):
                sheet += rec(0x00FD, struct.pack("<HHHI", r, c, 15, index[v]))
            else:
                sheet += rec(0x0203, struct.pack("<HHHd", r, c, 15, float(v)))
    sheet += rec(0x000A)
    stream = globals_ + sheet
    stream = stream.ljust(4096, b"\0")

    SECTOR = 512
    n = (len(stream) + SECTOR - 1) // SECTOR
    stream_padded = stream + b"\0" * (n * SECTOR - len(stream))
    dir_sector = 1 + n
    fat = [0xFFFFFFFD] + [i + 2 for i in range(n - 1)] + [0xFFFFFFFE] + [0xFFFFFFFE]
    fat += [0xFFFFFFFF] * (SECTOR // 4 - len(fat))
    assert len(fat) == SECTOR // 4

    def entry(name, kind, child, start, size):
        n16 = name.encode("utf-16-le") + b"\0\0" if name else b""
        e = n16.ljust(64, b"\0") + struct.pack("<HBB", len(n16), kind, 1)
        e += struct.pack("<III", 0xFFFFFFFF, 0xFFFFFFFF, child)
        e += b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16
        e += struct.pack("<IIi", start, size, 0)
        assert len(e) == 128
        return e

    directory = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry("Workbook", 2, 0xFFFFFFFF, 1, len(stream))
    directory += entry("", 0, 0xFFFFFFFF, 0, 0) * 2

    header = bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, dir_sector, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", 0xFFFFFFFF) * 108
    assert len(header) == 512

    with open(path, "wb") as f:
        f.write(header + struct.pack("<%dI" % len(fat), *fat) + stream_padded + directory)


rows = [["编号", "名称", "电话"]] + [["KH%04d" % i, "客户%d" % i, 13800000000 + i] for i in range(1, 201)]
workbook("customers.xls", rows, (len(rows), 3))
workbook("huge.xls", [["模板"]], (65536, 256))
