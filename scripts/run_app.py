"""Runs the program. With a display it runs until its window is closed; without one it
runs under a private Xvfb, saves a screenshot of the window and closes it.

usage: run_app.py PROGRAM SCREENSHOT
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import xsession  # noqa: E402

SETTLE_SECONDS = 5


def run_headless(program, screenshot):
    with xsession.VirtualDisplay():
        process = subprocess.Popen([program])
        try:
            window = xsession.find_window("Velmora", pid=process.pid)
            time.sleep(SETTLE_SECONDS)  # let the page load and paint
            xsession.screenshot(screenshot, window)
            print(f"screenshot of the window saved to {screenshot}")
            xsession.close_window(window)
            return process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()


def main():
    program, screenshot = sys.argv[1], sys.argv[2]
    if xsession.have_display():
        return subprocess.call([program])
    print("no display: running under a private Xvfb")
    status = run_headless(program, screenshot)
    print(f"velmora exited with status {status}")
    return status


if __name__ == "__main__":
    sys.exit(main())
