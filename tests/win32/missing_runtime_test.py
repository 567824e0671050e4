"""velmora.exe under wine, which has no web view runtime: the program shows the missing-runtime
task dialog, found from outside by its window title on the virtual display, and once the dialog
is dismissed start-up fails and the process ends with status 101.

VELMORA_EXE names the program, VELMORA_WINE_RUN the script that runs it under wine, and
VELMORA_ARTIFACTS the folder for the screenshot. Needs DISPLAY (the Windows step provides one)."""

import os
import subprocess
import tempfile
import time
import unittest

from double_run import keep_screenshot, press_until_ended, xdotool

FAILURE = ("Failed to setup app: runtime error: "
           "Could not find the webview runtime, make sure it is installed")
# Generous: wine's first start of a program on a loaded machine can take a minute.
DIALOG_TIMEOUT = 180


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs a display (scripts/windows_test.sh gives one)")
class MissingRuntimeTest(unittest.TestCase):
    def setUp(self):
        self.stderr = tempfile.TemporaryFile()
        self.program = subprocess.Popen(
            [os.environ["VELMORA_WINE_RUN"], os.environ["VELMORA_EXE"]],
            stdout=subprocess.DEVNULL, stderr=self.stderr)

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.stderr.close()

    def find_dialog(self):
        deadline = time.monotonic() + DIALOG_TIMEOUT
        while time.monotonic() < deadline:
            self.assertIsNone(self.program.poll(), "the program ended before showing the dialog")
            found = xdotool("search", "--onlyvisible", "--name", "^Error$")
            if found.returncode == 0 and found.stdout.split():
                return found.stdout.split()[0]
            time.sleep(0.5)
        self.fail("no window titled 'Error' appeared")

    def screenshot(self, window):
        path = keep_screenshot(window, "missing_runtime_dialog")
        self.assertGreater(os.path.getsize(path), 0)

    def dismiss(self, window):
        """Presses Enter on the dialog (its OK button) until the program ends."""
        return press_until_ended(self, self.program, lambda: [window], "Return",
                                 "the dialog was dismissed")

    def test_dialog_then_exit_101(self):
        window = self.find_dialog()
        self.screenshot(window)
        status = self.dismiss(window)
        self.stderr.seek(0)
        errors = self.stderr.read().decode("utf-8", "replace")
        self.assertEqual(status, 101, errors)
        self.assertIn(FAILURE, errors)


if __name__ == "__main__":
    unittest.main()
