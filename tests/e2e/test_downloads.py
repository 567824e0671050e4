"""Downloads the user can see: the download bar of the window shows a download while it runs,
once it is saved and when it fails, and the host logs each change as one line."""

import os
import unittest

from harness import ATTACHMENT, HostRun, HostTestCase, artifact, context_for, temporary_folder, \
    xsession


class DownloadBarTest(HostTestCase):
    def run_host(self, home, href):
        page = "download-bar.html?href=" + href.replace("?", "%3F").replace("=", "%3D")
        return HostRun(context_for(self.server, page), home, home=home)

    def wait_bar_shown(self, host, after):
        """Waits until the page has less room than the window: the bar has taken its part."""
        height = xsession.window_geometry(host.window)[3]
        seen = self.server.wait_matching("viewport", lambda value: value["height"] < height,
                                         after=after)
        self.assertIsNotNone(seen, f"the page kept the whole window ({height} px) "
                             f"{self.server.reports_after('viewport', after)}")

    def test_a_download_shows_its_progress_then_the_saved_file(self):
        self.server.release_held.clear()
        after = self.server.count("viewport")
        with temporary_folder() as home:
            with self.run_host(home, "held?name=report.txt") as host:
                # The server holds back the second half: the download is running.
                host.wait_log(r"^download: report\.txt started$")
                self.wait_bar_shown(host, after)
                xsession.screenshot(artifact("download-bar-running.png"), host.window)
                self.server.release_held.set()
                host.wait_log(r"^download: report\.txt finished$")
                xsession.screenshot(artifact("download-bar-saved.png"), host.window)
                self.assertNotIn("failed", host.stderr())
                self.assertEqual(host.close(), 0, host.stderr())
            with open(os.path.join(home, "Downloads", "report.txt"), "rb") as file:
                self.assertEqual(file.read(), ATTACHMENT)

    def test_a_download_cut_short_shows_its_failure_and_is_never_called_saved(self):
        after = self.server.count("viewport")
        with temporary_folder() as home:
            with self.run_host(home, "truncated?name=cut.txt") as host:
                # The connection calls the download finished; the missing bytes make it a failure.
                failure = host.wait_log(r"^download: cut\.txt failed: (.+)$")
                half, announced = len(ATTACHMENT) // 2, 2 * len(ATTACHMENT)
                self.assertEqual(failure.group(1),
                                 f"the connection ended after {half} of {announced} bytes")
                self.wait_bar_shown(host, after)
                xsession.screenshot(artifact("download-bar-failed.png"), host.window)
                self.assertNotIn("download: cut.txt finished", host.stderr())
                self.assertEqual(host.close(), 0, host.stderr())


if __name__ == "__main__":
    unittest.main()
