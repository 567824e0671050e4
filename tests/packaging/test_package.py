"""The Debian package as built by scripts/package.sh: its control data and files, lintian's
verdict, the bundle marker of the packaged program, and the program installed into a
throwaway root, started under a virtual display, then removed without a trace."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import xsession  # noqa: E402
from elf_marker import bundle_marker  # noqa: E402

PACKAGE_DIR = os.environ["VELMORA_PACKAGE_DIR"]
APP_ID = "com.velmora.desktop"
FILES = [
    "./usr/bin/velmora",
    # The web process extension that carries the page's direct calls.
    "./usr/lib/velmora/web-extensions/libvelmora_page_calls.so",
    f"./usr/share/applications/{APP_ID}.desktop",
    f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
    "./usr/share/icons/hicolor/32x32/apps/velmora.png",
    "./usr/share/icons/hicolor/128x128/apps/velmora.png",
    "./usr/share/icons/hicolor/256x256/apps/velmora.png",
    "./usr/share/doc/velmora/copyright",
    "./usr/share/doc/velmora/changelog.gz",
    "./usr/share/man/man1/velmora.1.gz",
]
# Libraries the program links; the package must depend on each (found by dpkg-shlibdeps).
LIBRARIES = ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libicu72", "libpcre2-8-0", "libc6"]


def package_path():
    debs = [name for name in os.listdir(PACKAGE_DIR) if name.endswith(".deb")]
    if len(debs) != 1:
        raise AssertionError(f"expected one package in {PACKAGE_DIR}, found {debs}")
    return os.path.join(PACKAGE_DIR, debs[0])


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False)


def dpkg(root, *args):
    return run("dpkg", f"--root={root}", "--log=/dev/null", "--force-not-root", *args)


def installed_files(root):
    """Every path below `root` outside dpkg's own database."""
    found = []
    for folder, _, files in os.walk(root):
        found += [os.path.join(folder, f) for f in files]
    database = os.path.join(root, "var", "lib", "dpkg")
    return sorted(f for f in found if not f.startswith(database))


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = package_path()

    def test_control_data_names_the_program_and_its_library_dependencies(self):
        info = run("dpkg-deb", "--field", self.deb, "Package", "Version", "Depends")
        self.assertEqual(info.returncode, 0, info.stderr)
        fields = dict(line.split(": ", 1) for line in info.stdout.splitlines())
        self.assertEqual(fields["Package"], "velmora")
        depends = [entry.split(" ")[0] for entry in fields["Depends"].split(", ")]
        for library in LIBRARIES:
            self.assertIn(library, depends)

    def test_contents_are_the_program_its_extension_and_its_desktop_files(self):
        listing = run("dpkg-deb", "--contents", self.deb)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        paths = [line.split()[-1] for line in listing.stdout.splitlines()]
        for path in FILES:
            self.assertIn(path, paths)
        self.assertEqual([p for p in paths if not p.endswith("/")], sorted(FILES, key=paths.index))

    def test_lintian_finds_no_error(self):
        verdict = run("lintian", "--fail-on", "error", self.deb)
        self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)

    def test_packaged_program_is_marked_as_installed_from_a_deb(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(run("dpkg-deb", "--extract", self.deb, root).returncode, 0)
            self.assertEqual(bundle_marker(os.path.join(root, "usr/bin/velmora")), "DEB")
            metainfo = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
            checked = run("appstreamcli", "validate", "--no-net", metainfo)
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_installed_program_starts_and_removal_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as data:
            for folder in ("info", "updates"):
                os.makedirs(os.path.join(root, "var", "lib", "dpkg", folder))
            open(os.path.join(root, "var", "lib", "dpkg", "status"), "w").close()
            # The throwaway root has no libraries of its own; the system's serve the program.
            installed = dpkg(root, "--force-depends", "--install", self.deb)
            self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
            self.assertIn(os.path.join(root, "usr/bin/velmora"), installed_files(root))
            self.start_and_close(os.path.join(root, "usr/bin/velmora"), data)
            purged = dpkg(root, "--purge", "velmora")
            self.assertEqual(purged.returncode, 0, purged.stdout + purged.stderr)
            self.assertEqual(installed_files(root), [])

    def start_and_close(self, program, data_home):
        with xsession.VirtualDisplay(), tempfile.TemporaryFile("w+") as stderr:
            env = dict(os.environ, XDG_DATA_HOME=data_home)  # with the display's DISPLAY
            process = subprocess.Popen([program], env=env, stderr=stderr)
            try:
                window = xsession.find_window("Velmora", pid=process.pid,
                                              alive=lambda: process.poll() is None)
                xsession.close_window(window)
                status = process.wait(timeout=60)
            except TimeoutError as error:
                stderr.seek(0)
                raise AssertionError(f"{error}; velmora ended with {process.poll()} "
                                     f"and said: {stderr.read()}") from None
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            stderr.seek(0)
            self.assertEqual(status, 0, stderr.read())


if __name__ == "__main__":
    unittest.main()
