"""What the build puts into velmora.exe: a GUI-subsystem program with the icon group 32512
(six PNG images), the version block, the common-controls manifest and the installer's bundle
marker. VELMORA_EXE names the program file."""

import os
import struct
import unittest

from pe_file import (RT_GROUP_ICON, RT_ICON, RT_MANIFEST, RT_VERSION, PeFile,
                     read_version_block, version_strings, version_translations)

ENGLISH_US = 1033
GUI_SUBSYSTEM = 2
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class ProgramFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.environ["VELMORA_EXE"], "rb") as f:
            cls.pe = PeFile(f.read())
        cls.resources = cls.pe.resources()

    def resource(self, kind, name, language=ENGLISH_US):
        key = (kind, name, language)
        self.assertIn(key, self.resources, f"no resource {key}")
        return self.resources[key]

    def test_gui_subsystem(self):
        self.assertEqual(self.pe.subsystem, GUI_SUBSYSTEM)

    def test_icon_group_holds_six_png_images_in_order(self):
        group = self.resource(RT_GROUP_ICON, 32512)
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind, count), (0, 1, 6))
        sizes = []
        for i in range(count):
            width, height, _, _, _, bits, size, ident = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * i)
            sizes.append((width or 256, height or 256))
            self.assertEqual(bits, 32)
            image = self.resource(RT_ICON, ident)
            self.assertEqual(len(image), size)
            self.assertTrue(image.startswith(PNG_SIGNATURE), f"image {ident} is not a PNG")
            png_width, png_height = struct.unpack(">II", image[16:24])
            self.assertEqual((png_width, png_height), sizes[-1])
        self.assertEqual(sizes, [(32, 32), (16, 16), (24, 24), (48, 48), (64, 64), (256, 256)])

    def test_version_block(self):
        block = read_version_block(self.resource(RT_VERSION, 1))
        self.assertEqual(block["key"], "VS_VERSION_INFO")
        fixed = struct.unpack("<13I", block["value"][:52])
        self.assertEqual(fixed[0], 0xFEEF04BD)
        self.assertEqual(fixed[2:6], (0x00000001, 0x00000000, 0x00000001, 0x00000000),
                         "file and product version 0.1.0.0")
        self.assertEqual(fixed[8], 0x00040004, "Windows NT, 32-bit")
        self.assertEqual(fixed[9], 1, "an application")
        strings = version_strings(block)
        self.assertEqual(list(strings), ["000004b0"])
        table = strings["000004b0"]
        for name, value in {"CompanyName": "velmora", "FileDescription": "Velmora",
                            "FileVersion": "0.1.0", "ProductName": "Velmora",
                            "ProductVersion": "0.1.0"}.items():
            self.assertEqual(table.get(name), value, name)
        self.assertTrue(table.get("LegalCopyright"))
        self.assertEqual(version_translations(block), [(0x0000, 0x04B0)])

    def test_manifest_selects_common_controls_6(self):
        manifest = self.resource(RT_MANIFEST, 1).decode("utf-8")
        for attribute in ('type="win32"', 'name="Microsoft.Windows.Common-Controls"',
                          'version="6.0.0.0"', 'processorArchitecture="*"',
                          'publicKeyToken="6595b64144ccf1df"', 'language="*"'):
            self.assertIn(attribute, manifest)

    def test_bundle_marker_section(self):
        section = self.pe.section_bytes(".corbndl")
        address, length = struct.unpack_from("<QQ", section, 0)
        code = self.pe.read(address - self.pe.image_base, length)
        self.assertEqual(code, b"NSS")


if __name__ == "__main__":
    unittest.main()
