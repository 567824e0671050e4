"""A small reader of Windows program files (PE32+): sections, the resource tree and version
blocks, enough to check what the build puts into velmora.exe."""

import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class PeError(Exception):
    pass


class PeFile:
    def __init__(self, data: bytes):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("not a program file: no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("not a PE file: no PE signature")
        _, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise PeError("not a 64-bit (PE32+) program file")
        self.image_base = struct.unpack_from("<Q", data, optional + 24)[0]
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        directories = optional + 112
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, directories + 16)
        self.sections = {}
        table = optional + optional_size
        for i in range(sections):
            entry = table + 40 * i
            name = data[entry:entry + 8].rstrip(b"\0").decode("ascii")
            vsize, rva, raw_size, raw = struct.unpack_from("<IIII", data, entry + 8)
            self.sections[name] = (rva, vsize, raw, raw_size)

    def offset(self, rva: int) -> int:
        for rva_start, vsize, raw, raw_size in self.sections.values():
            if rva_start <= rva < rva_start + max(vsize, raw_size):
                return raw + rva - rva_start
        raise PeError(f"address {rva:#x} is in no section")

    def read(self, rva: int, size: int) -> bytes:
        start = self.offset(rva)
        return self.data[start:start + size]

    def section_bytes(self, name: str) -> bytes:
        rva, vsize, raw, raw_size = self.sections[name]
        return self.data[raw:raw + min(vsize, raw_size)]

    def resources(self) -> dict:
        """{(type, name, language): bytes} for every resource with numeric ids."""
        base = self.offset(self.resource_rva)
        found = {}

        def walk(directory, path):
            named, ids = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + ids):
                ident, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                key = path + (ident if not ident & 0x80000000 else None,)
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, key)
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    found[key] = self.read(rva, size)

        walk(0, ())
        return found


def read_version_block(data: bytes, at: int = 0):
    """One version-block node: (key, value bytes, value is text, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[pos:pos + value_bytes]
    pos = (pos + value_bytes + 3) & ~3
    children = []
    while pos < end:
        child = read_version_block(data, pos)
        children.append(child)
        pos = (pos + child["length"] + 3) & ~3
    return {"key": key, "value": value, "text": value_type == 1, "children": children,
            "length": length}


def version_strings(block) -> dict:
    """{table name: {name: text}} from the StringFileInfo of a version block."""
    tables = {}
    for child in block["children"]:
        if child["key"] != "StringFileInfo":
            continue
        for table in child["children"]:
            tables[table["key"]] = {
                entry["key"]: entry["value"].decode("utf-16-le").rstrip("\0")
                for entry in table["children"]}
    return tables


def version_translations(block) -> list:
    for child in block["children"]:
        if child["key"] == "VarFileInfo":
            for var in child["children"]:
                if var["key"] == "Translation":
                    value = var["value"]
                    return [struct.unpack_from("<HH", value, i) for i in range(0, len(value), 4)]
    return []
