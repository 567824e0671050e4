"""The setup program under wine, in the project's wine prefix: silent installs, upgrades and
uninstalls, read back from the prefix's folders and registry; the web view runtime's
bootstrapper is a stand-in that records its arguments (fake_bootstrapper.cpp).

The environment (tests/installer/CMakeLists.txt sets it): VELMORA_WINE_RUN, the setups
VELMORA_CURRENT_SETUP, VELMORA_OLDER_SETUP (an older version), VELMORA_UNREACHABLE_SETUP (its
bootstrapper address names no file) and VELMORA_SHIPPED_SETUP, their versions VELMORA_VERSION
and VELMORA_OLDER_VERSION, the product's names VELMORA_PRODUCT_NAME, VELMORA_COMPANY_NAME and
VELMORA_APP_ID. Needs DISPLAY for the installed program's dialog."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

WIN32_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "win32")
sys.path.insert(0, WIN32_TESTS)
from pe_file import (RT_GROUP_ICON, RT_VERSION, PeFile, read_version_block,  # noqa: E402
                     version_strings)

ENV = os.environ
PRODUCT = ENV.get("VELMORA_PRODUCT_NAME", "")
COMPANY = ENV.get("VELMORA_COMPANY_NAME", "")
IDENTIFIER = ENV.get("VELMORA_APP_ID", "")
VERSION = ENV.get("VELMORA_VERSION", "")
OLDER_VERSION = ENV.get("VELMORA_OLDER_VERSION", "")
PROGRAM_FILE = "velmora.exe"
UNINSTALLER = "uninstall.exe"
UNINSTALL_ROOT = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ENTRY_KEY = UNINSTALL_ROOT + "\\" + IDENTIFIER
# The stable channel's registration, where the runtime's own installer writes it per user.
RUNTIME_KEY = r"HKCU\Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
SILENT_SWITCHES = ["/silent", "/install"]
# NSIS's status for a setup its script stopped.
ABORTED = 2
# Generous: a wine program's first start on a loaded machine can take a minute.
WINE_TIMEOUT = 300
UNINSTALL_TIMEOUT = 180
REG_LINE = re.compile(r"^\s{4}(.+?)\s{4}(REG_\w+)\s{4}?(.*)$")


def wine(*args, env=None, check=True):
    done = subprocess.run([ENV["VELMORA_WINE_RUN"], *args], capture_output=True, text=True,
                          errors="replace", timeout=WINE_TIMEOUT, env={**ENV, **(env or {})})
    if check and done.returncode != 0:
        raise AssertionError(f"wine {' '.join(args)} ended with {done.returncode}: "
                             f"{done.stdout}{done.stderr}")
    return done


def windows_path(unix_path):
    """The path as wine's programs see it: the build machine's root is drive Z:."""
    return "Z:" + unix_path.replace("/", "\\")


def unix_path(path):
    return wine("winepath", "-u", path).stdout.strip()


def reg_values(key):
    """{name: (type, data)} of a registry key, or None when there is no such key."""
    done = wine("reg", "query", key, check=False)
    if done.returncode != 0:
        return None
    values = {}
    for line in done.stdout.splitlines():
        match = REG_LINE.match(line)
        if match:
            values[match.group(1)] = (match.group(2), match.group(3))
    return values


def reg_tree(key):
    """Every key and value below `key`, one a line, sorted: a listing to compare."""
    done = wine("reg", "query", key, "/s", check=False)
    return sorted(line.rstrip() for line in done.stdout.splitlines() if line.strip())


def entries_named(name):
    """The uninstall entries whose display name is `name`."""
    lines = wine("reg", "query", UNINSTALL_ROOT, "/s").stdout.splitlines()
    keys, current = [], None
    for line in lines:
        if line.startswith("HKEY_"):
            current = line.strip()
        match = REG_LINE.match(line)
        if match and match.group(1) == "DisplayName" and match.group(3) == name:
            keys.append(current)
    return keys


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        local = wine("cmd", "/c", "echo", "%LOCALAPPDATA%").stdout.strip()
        roaming = wine("cmd", "/c", "echo", "%APPDATA%").stdout.strip()
        cls.install_dir_windows = local + "\\Programs\\" + PRODUCT
        cls.local = unix_path(local)
        cls.install_dir = os.path.join(cls.local, "Programs", PRODUCT)
        cls.profile = os.path.join(cls.local, IDENTIFIER)
        cls.shortcut = os.path.join(unix_path(roaming), "Microsoft", "Windows", "Start Menu",
                                    "Programs", PRODUCT + ".lnk")
        cls.users = os.path.dirname(os.path.dirname(os.path.dirname(cls.local)))

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.record = os.path.join(self.scratch.name, "bootstrapper-arguments")
        self.clean_prefix()

    def tearDown(self):
        self.clean_prefix()
        self.scratch.cleanup()

    def clean_prefix(self):
        """Leaves the prefix as before any setup ran, also after a failed test."""
        for key in (RUNTIME_KEY, ENTRY_KEY):
            wine("reg", "delete", key, "/f", check=False)
        shutil.rmtree(self.install_dir, ignore_errors=True)
        shutil.rmtree(self.profile, ignore_errors=True)
        for path in (self.shortcut, self.record):
            if os.path.exists(path):
                os.remove(path)

    def install(self, setup, bootstrapper_status=None):
        env = {"VELMORA_BOOTSTRAPPER_RECORD": windows_path(self.record)}
        if bootstrapper_status is not None:
            env["VELMORA_BOOTSTRAPPER_STATUS"] = str(bootstrapper_status)
        return wine(ENV[setup], "/S", env=env, check=False).returncode

    def uninstall(self):
        """Runs the uninstaller silently; it goes on from a copy of itself in the temporary
        folder, so the run is over when its last step, removing the entry, is done."""
        wine(os.path.join(self.install_dir, UNINSTALLER), "/S")
        deadline = time.monotonic() + UNINSTALL_TIMEOUT
        while reg_values(ENTRY_KEY) is not None:
            self.assertLess(time.monotonic(), deadline, "the uninstall entry stays")
            time.sleep(0.5)

    def bootstrapper_arguments(self):
        if not os.path.exists(self.record):
            return None
        with open(self.record, encoding="utf-8") as f:
            return f.read().split()

    def add_user_data(self):
        os.makedirs(self.profile, exist_ok=True)
        path = os.path.join(self.profile, "user-data")
        with open(path, "w", encoding="utf-8") as f:
            f.write("kept")
        return path

    def files_below(self, folder):
        """Every file and folder below the prefix's user folders, but the temporary ones."""
        found = []
        for root, dirs, files in os.walk(folder):
            dirs[:] = [d for d in dirs if d.lower() not in ("temp", "temporary internet files")]
            found.extend(os.path.relpath(os.path.join(root, name), folder) for name in dirs + files)
        return sorted(found)

    def snapshot(self):
        return {"files": self.files_below(self.users), "registry": reg_tree("HKCU\\Software")}

    def assert_same_snapshot(self, before, after):
        for kind in before:
            changes = {"added": sorted(set(after[kind]) - set(before[kind])),
                       "removed": sorted(set(before[kind]) - set(after[kind]))}
            self.assertEqual(changes, {"added": [], "removed": []}, kind)

    def assert_installed(self, version):
        self.assertEqual(sorted(os.listdir(self.install_dir)), sorted([PROGRAM_FILE, UNINSTALLER]))
        self.assertEqual(entries_named(PRODUCT), [ENTRY_KEY.replace("HKCU", "HKEY_CURRENT_USER")])
        self.assertEqual(reg_values(ENTRY_KEY)["DisplayVersion"], ("REG_SZ", version))

    def assert_nothing_installed(self):
        self.assertFalse(os.path.exists(self.install_dir), "the program folder was made")
        self.assertFalse(os.path.exists(self.shortcut), "the shortcut was made")
        self.assertIsNone(reg_values(ENTRY_KEY), "the uninstall entry was written")

    def run_program_test(self, module):
        """Runs one of the program file's tests (tests/win32) on the installed program."""
        done = subprocess.run(
            [sys.executable, "-m", "unittest", "-v", module], cwd=WIN32_TESTS,
            capture_output=True, text=True, timeout=600,
            env={**ENV, "VELMORA_EXE": os.path.join(self.install_dir, PROGRAM_FILE)})
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_silent_install_then_silent_uninstall(self):
        user_data = self.add_user_data()
        # The user's programs folder is Windows' own (a known folder, made on first use): the
        # setup makes it when it is missing, and it stays.
        os.makedirs(os.path.dirname(self.install_dir), exist_ok=True)
        before = self.snapshot()

        self.assertEqual(self.install("VELMORA_CURRENT_SETUP"), 0)
        self.assertEqual(self.bootstrapper_arguments(), SILENT_SWITCHES,
                         "with no runtime the bootstrapper runs, silently")
        self.assert_installed(VERSION)
        program = self.install_dir_windows + "\\" + PROGRAM_FILE
        uninstaller = f'"{self.install_dir_windows}\\{UNINSTALLER}"'
        size_kb = sum(os.path.getsize(os.path.join(self.install_dir, name))
                      for name in os.listdir(self.install_dir)) // 1024
        for name, expected, reason in [
            ("DisplayName", ("REG_SZ", PRODUCT), "the name Apps and features shows"),
            ("Publisher", ("REG_SZ", COMPANY), "the publisher, as in the version block"),
            ("DisplayIcon", ("REG_SZ", program + ",0"), "the program's own icon"),
            ("InstallLocation", ("REG_SZ", self.install_dir_windows), "where upgrades go"),
            ("UninstallString", ("REG_SZ", uninstaller), "quoted: the folder may hold spaces"),
            ("QuietUninstallString", ("REG_SZ", uninstaller + " /S"), "the silent uninstall"),
            ("EstimatedSize", ("REG_DWORD", hex(size_kb)), "the installed files in KiB"),
        ]:
            with self.subTest(name=name, reason=reason):
                self.assertEqual(reg_values(ENTRY_KEY).get(name), expected)
        with open(self.shortcut, "rb") as f:
            link = f.read()
        self.assertTrue(program.encode("utf-16-le") in link or program.encode() in link,
                        "the shortcut does not start the installed program")

        # The installed program: its file as built (icon, version block, bundle marker NSS),
        # and its start without a runtime: the missing-runtime dialog, then status 101.
        self.run_program_test("program_file_test")
        self.run_program_test("missing_runtime_test")

        self.uninstall()
        self.assert_same_snapshot(before, self.snapshot())
        self.assertTrue(os.path.exists(user_data), "the silent uninstall removed the user's data")

    def test_registered_runtime_skips_the_bootstrapper(self):
        wine("reg", "add", RUNTIME_KEY, "/v", "pv", "/t", "REG_SZ", "/d", "120.0.2210.91", "/f")
        self.assertEqual(self.install("VELMORA_CURRENT_SETUP"), 0)
        self.assertIsNone(self.bootstrapper_arguments())
        self.assert_installed(VERSION)

    def test_runtime_failure_installs_nothing(self):
        for setup, status, ran, reason in [
            ("VELMORA_CURRENT_SETUP", 1, True, "the bootstrapper fails"),
            ("VELMORA_UNREACHABLE_SETUP", None, False, "the bootstrapper cannot be fetched"),
        ]:
            with self.subTest(reason=reason):
                self.clean_prefix()
                self.assertEqual(self.install(setup, status), ABORTED)
                self.assertEqual(self.bootstrapper_arguments() is not None, ran)
                self.assert_nothing_installed()

    def test_installing_over_an_install_keeps_one_entry_and_the_user_data(self):
        for first, second, version, reason in [
            ("VELMORA_OLDER_SETUP", "VELMORA_CURRENT_SETUP", VERSION, "an upgrade"),
            ("VELMORA_CURRENT_SETUP", "VELMORA_CURRENT_SETUP", VERSION, "the same version again"),
        ]:
            with self.subTest(reason=reason):
                self.clean_prefix()
                self.assertEqual(self.install(first), 0)
                self.assert_installed(OLDER_VERSION if first == "VELMORA_OLDER_SETUP" else VERSION)
                user_data = self.add_user_data()
                self.assertEqual(self.install(second), 0)
                self.assert_installed(version)
                self.assertTrue(os.path.exists(user_data), "the install removed the user's data")

    def test_shipped_setup_carries_version_and_icon(self):
        with open(ENV["VELMORA_SHIPPED_SETUP"], "rb") as f:
            setup = PeFile(f.read())
        resources = setup.resources()
        versions = [data for (kind, _, _), data in resources.items() if kind == RT_VERSION]
        self.assertEqual(len(versions), 1)
        table = next(iter(version_strings(read_version_block(versions[0])).values()))
        for name, value in {"ProductName": PRODUCT, "CompanyName": COMPANY,
                            "ProductVersion": VERSION, "FileVersion": VERSION}.items():
            self.assertEqual(table.get(name), value, name)
        groups = [data for (kind, _, _), data in resources.items() if kind == RT_GROUP_ICON]
        self.assertEqual(len(groups), 1)
        with open(os.path.join(WIN32_TESTS, "..", "..", "icons", "icon.ico"), "rb") as f:
            icon_images = struct.unpack_from("<H", f.read(), 4)[0]
        self.assertEqual(struct.unpack_from("<H", groups[0], 4)[0], icon_images,
                         "the setup's icon is not the program's")


if __name__ == "__main__":
    unittest.main()
