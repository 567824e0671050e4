"""The program under a virtual display: the main window as a user and the window manager
see it, closing it, and how start-up failures end the process."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import xsession  # noqa: E402

VELMORA = os.environ["VELMORA_BINARY"]
PROBE = os.environ["VELMORA_STARTUP_PROBE"]
ARTIFACTS = os.environ.get("VELMORA_ARTIFACTS", "artifacts")


def written(file):
    """What was written to a temporary file so far."""
    file.seek(0)
    return file.read()


class MainWindow(unittest.TestCase):
    def test_window_opens_with_its_settings_and_closing_it_exits_cleanly(self):
        # Standard error goes to a file: a pipe nobody reads until the end can fill up and
        # stop the program before its window appears.
        with xsession.VirtualDisplay(1920, 1080), tempfile.TemporaryFile("w+") as stderr:
            program = subprocess.Popen([VELMORA], stderr=stderr)
            try:
                window = xsession.find_window("Velmora", pid=program.pid,
                                              alive=lambda: program.poll() is None)
                self.assertEqual(xsession.window_title(window), "Velmora")
                x, y, width, height = xsession.window_geometry(window)
                self.assertEqual((width, height), (1200, 800))
                self.assertEqual((x, y), ((1920 - 1200) // 2, (1080 - 800) // 2))
                self.assertEqual(xsession.minimum_size(window), (800, 600))
                xsession.screenshot(os.path.join(ARTIFACTS, "main-window.png"), window)
                xsession.close_window(window)
                status = program.wait(timeout=60)
            except TimeoutError as error:
                state = "runs" if program.poll() is None else f"ended with {program.poll()}"
                raise TimeoutError(f"{error}; velmora {state} and said: {written(stderr)}") \
                    from None
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()
            self.assertEqual(status, 0, written(stderr))


class StartupFailures(unittest.TestCase):
    CASES = [
        # (forced failure, text on standard error)
        ("context", "the generated application context failed during its creation: "
                    "forced context failure"),
        ("build", "error while running corvane application: forced build failure"),
        ("windows", "Failed to setup app: forced window failure"),
    ]

    def test_each_failure_exits_101_with_its_message(self):
        with xsession.VirtualDisplay():
            for failure, message in self.CASES:
                with self.subTest(failure=failure):
                    run = subprocess.run([PROBE, failure], capture_output=True, text=True,
                                         timeout=60)
                    self.assertEqual(run.returncode, 101, run.stderr)
                    self.assertIn(message, run.stderr)

    def test_no_display_is_a_build_failure(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        run = subprocess.run([VELMORA], capture_output=True, text=True, timeout=60, env=env)
        self.assertEqual(run.returncode, 101, run.stderr)
        self.assertIn("error while running corvane application: ", run.stderr)


if __name__ == "__main__":
    unittest.main()
