"""Reads the bundle marker of an executable file from outside: the section ".corbndl" holds
a pointer to the marker's code and its length. In a position-independent executable the
pointer is filled in by a relative relocation when the program loads, so on disk the code's
address is that relocation's addend."""

import struct

SECTION = ".corbndl"
R_X86_64_RELATIVE = 8


def _sections(data):
    (shoff,) = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
               for i in range(shnum)]
    names_offset = headers[shstrndx][4]

    def name(header):
        start = names_offset + header[0]
        return data[start:data.index(b"\0", start)].decode()

    # name -> (address, file offset, size, entry size)
    return {name(h): (h[3], h[4], h[5], h[9]) for h in headers}


def _file_offset(sections, address):
    for section_address, offset, size, _ in sections.values():
        if section_address and section_address <= address < section_address + size:
            return offset + address - section_address
    raise ValueError(f"address {address:#x} is in no section")


def _relocated(sections, data, address):
    """The addend of the relative relocation that fills the word at `address`, if any."""
    _, offset, size, entry = sections.get(".rela.dyn", (0, 0, 0, 24))
    for at in range(offset, offset + size, entry or 24):
        r_offset, r_info, r_addend = struct.unpack_from("<QQq", data, at)
        if r_offset == address and r_info & 0xFFFFFFFF == R_X86_64_RELATIVE:
            return r_addend
    return None


def bundle_marker(path):
    """The marker code an x86-64 ELF executable carries, or None when it has none."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise ValueError(f"{path} is not a 64-bit little-endian ELF file")
    sections = _sections(data)
    if SECTION not in sections:
        return None
    address, offset, size, _ = sections[SECTION]
    if size != 16:
        return None
    pointer, length = struct.unpack_from("<QQ", data, offset)
    pointer = _relocated(sections, data, address) or pointer
    start = _file_offset(sections, pointer)
    return data[start:start + length].decode()
