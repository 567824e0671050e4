"""Runs a command on a private Xvfb display of its own and exits with the command's status.

For test programs that open windows: each run gets a display no other test shares. Listing a
GoogleTest program's cases opens no window, so it runs without one.
    with_display.py PROGRAM [ARGS...]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import xsession  # noqa: E402


def main():
    if "--gtest_list_tests" in sys.argv:
        return subprocess.run(sys.argv[1:]).returncode
    with xsession.VirtualDisplay():
        environment = dict(os.environ, GDK_BACKEND="x11", NO_AT_BRIDGE="1")
        return subprocess.run(sys.argv[1:], env=environment).returncode


if __name__ == "__main__":
    sys.exit(main())
