"""Downloads the user can see: the download bar of the window shows a download while it runs,
once it is saved and when it fails, and the host logs each change as one line."""

import os
import pathlib
import subprocess
import time
import unittest

from harness import ATTACHMENT, HostRun, HostTestCase, artifact, context_for, temporary_folder, \
    xsession


OPENER = """#!/bin/sh
printf '%s\\n' "$1" >> "$(dirname "$0")/opened.txt"
"""


def install_opener(home):
    """Makes a probe the desktop's default handler for text files and folders in `home`
    (the host's data and configuration folders); it notes each address it is given in
    home/opened.txt, which this returns."""
    opener = os.path.join(home, "opener.sh")
    with open(opener, "w") as file:
        file.write(OPENER)
    os.chmod(opener, 0o755)
    applications = os.path.join(home, "applications")
    os.makedirs(applications)
    with open(os.path.join(applications, "velmora-opener.desktop"), "w") as file:
        file.write("[Desktop Entry]\nType=Application\nName=Opener\n"
                   f"Exec={opener} %u\nMimeType=text/plain;inode/directory;\n")
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    with open(os.path.join(home, ".config", "mimeapps.list"), "w") as file:
        file.write("[Default Applications]\ntext/plain=velmora-opener.desktop\n"
                   "inode/directory=velmora-opener.desktop\n")
    return os.path.join(home, "opened.txt")


def click_in_bar(window, from_right):
    """Clicks the bar's bottom row `from_right` pixels left of the window's right edge."""
    x, y, width, height = xsession.window_geometry(window)
    subprocess.run(["xdotool", "mousemove", str(x + width - from_right), str(y + height - 24),
                    "click", "1"], check=True)


def wait_opened(opened, path, timeout=60.0):
    """Waits until the probe was given `path`; False if it was not in time. The desktop hands
    a local file:// address to a handler as its path."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(opened):
            with open(opened) as file:
                if {str(path), path.as_uri()} & set(file.read().splitlines()):
                    return True
        time.sleep(0.1)
    return False


# Where the bar's buttons are, from the window's right edge, with the desktop theme of the
# test display: Close, then "Show in folder", then "Open".
CLOSE, SHOW_IN_FOLDER, OPEN = 41, 148, 253


class DownloadBarTest(HostTestCase):
    def run_host(self, home, href):
        page = "download-bar.html?href=" + href.replace("?", "%3F").replace("=", "%3D")
        return HostRun(context_for(self.server, page), home, home=home)

    def page_height_below(self, height, after):
        """The page's height once a report past the first `after` is below `height`."""
        seen = self.server.wait_matching("viewport", lambda value: value["height"] < height,
                                         after=after)
        self.assertIsNotNone(seen, f"the page kept {height} px or more: "
                             f"{self.server.reports_after('viewport', after)}")
        return seen["height"]

    def follow_held_download(self, host, name, after, end_pattern):
        """Follows a download the server holds back halfway: the bar shows it running (and
        takes room from the page), then the server lets go and the row shows how it ended,
        with its buttons (the bar grows again, so they are laid out and can be clicked).
        Returns the match of the end's log line."""
        host.wait_log(rf"^download: {name} started$")
        running = self.page_height_below(xsession.window_geometry(host.window)[3], after)
        xsession.screenshot(artifact(f"download-bar-{name}-running.png"), host.window)
        self.server.release_held.set()
        ended = host.wait_log(rf"^download: {name} {end_pattern}$")
        self.page_height_below(running, after)
        xsession.screenshot(artifact(f"download-bar-{name}-ended.png"), host.window)
        return ended

    def test_a_download_shows_its_progress_then_the_saved_file(self):
        self.server.release_held.clear()
        after = self.server.count("viewport")
        with temporary_folder() as home:
            opened = install_opener(home)
            saved = pathlib.Path(home, "Downloads", "report.txt")
            with self.run_host(home, "held?name=report.txt") as host:
                self.follow_held_download(host, "report.txt", after, "finished")
                self.assertNotIn("failed", host.stderr())
                self.assertEqual(saved.read_bytes(), ATTACHMENT)
                # The desktop's default handler gets the file, then its folder.
                click_in_bar(host.window, OPEN)
                self.assertTrue(wait_opened(opened, saved), host.stderr())
                click_in_bar(host.window, SHOW_IN_FOLDER)
                self.assertTrue(wait_opened(opened, saved.parent), host.stderr())
                self.assertEqual(host.close(), 0, host.stderr())

    def test_a_download_cut_short_shows_its_failure_and_is_never_called_saved(self):
        self.server.release_held.clear()
        after = self.server.count("viewport")
        with temporary_folder() as home:
            with self.run_host(home, "truncated?name=cut.txt") as host:
                # The connection calls the download finished; the missing bytes make it a failure.
                failure = self.follow_held_download(host, "cut.txt", after, "failed: (.+)")
                half, announced = len(ATTACHMENT) // 2, 2 * len(ATTACHMENT)
                self.assertEqual(failure.group(1),
                                 f"the connection ended after {half} of {announced} bytes")
                self.assertNotIn("download: cut.txt finished", host.stderr())
                # Closing the only row hides the bar: the page has the whole window again.
                height = xsession.window_geometry(host.window)[3]
                before_close = self.server.count("viewport")
                click_in_bar(host.window, CLOSE)
                self.assertIsNotNone(self.server.wait_matching(
                    "viewport", lambda value: value["height"] >= height, after=before_close))
                self.assertEqual(host.close(), 0, host.stderr())


if __name__ == "__main__":
    unittest.main()
