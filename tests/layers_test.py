"""Fails when a folder includes from a folder above it in the layers:
base < webhost < bridge < commands, shell < app < src; platform/* sees only webhost and base,
and only src (the program's entry) and the test programs pick a platform."""

import os
import re
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RANK = {"base": 0, "webhost": 1, "bridge": 2, "commands": 3, "shell": 3, "app": 4, "src": 5}
PLATFORM_SEES = {"base", "webhost", "platform"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")


def includes_of(folder):
    """(file, included top folder) for every project include under a top folder."""
    for root, _, files in os.walk(os.path.join(ROOT, folder)):
        for name in files:
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as file:
                for target in INCLUDE.findall(file.read()):
                    yield os.path.relpath(path, ROOT), target


def upward_includes():
    wrong = []
    for folder in list(RANK) + ["platform"]:
        for path, target in includes_of(folder):
            if folder == "platform":
                bad = target in RANK and target not in PLATFORM_SEES
            else:
                bad = (target == "platform" and folder != "src") or (
                    target in RANK and RANK[target] > RANK[folder])
            if bad:
                wrong.append(f"{path} includes {target}/")
    return wrong


class LayersTest(unittest.TestCase):
    def test_no_folder_includes_from_a_layer_above_it(self):
        self.assertEqual(upward_includes(), [])


if __name__ == "__main__":
    sys.exit(unittest.main())
