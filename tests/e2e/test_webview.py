"""The web view in a real window: loading the front end, the profile folder and what
persists in it, the page's own close, new-window requests and zoom."""

import os
import subprocess
import time
import unittest

from harness import HostRun, HostTestCase, artifact, context_for, temporary_folder, xsession

PROFILE = "com.velmora.desktop"


def process_name(pid):
    with open(f"/proc/{pid}/comm") as file:
        return file.read().strip()


def parent_of(pid):
    with open(f"/proc/{pid}/stat") as file:
        return int(file.read().rsplit(")", 1)[1].split()[1])


def ancestors(pid):
    while pid > 1:
        pid = parent_of(pid)
        yield pid


def descendants(root):
    pids = [int(p) for p in os.listdir("/proc") if p.isdigit()]
    found = []
    for pid in pids:
        try:
            if root in ancestors(pid):
                found.append(pid)
        except OSError:
            pass  # the process ended while we looked
    return found


class WebviewTest(HostTestCase):
    def run_host(self, data_home, page, **window):
        return HostRun(context_for(self.server, page, **window), data_home)

    def test_profile_folder_is_created_and_storage_survives_a_restart(self):
        with temporary_folder() as data_home:
            profile = os.path.join(data_home, PROFILE)
            self.assertFalse(os.path.exists(profile))
            for run in (1, 2):
                count = self.server.count("storage") + 1
                with self.run_host(data_home, "storage.html") as host:
                    seen = self.server.wait_report("storage", count=count)
                    self.assertEqual(seen["runs"], run)
                    self.assertEqual(seen["href"], self.server.page_url("storage.html"))
                    self.assertTrue(os.path.isdir(profile))
                    if run == 2:
                        xsession.screenshot(artifact("webview-storage.png"), host.window)
                    self.assertEqual(host.close(), 0, host.stderr())

    def test_the_pages_own_close_leaves_the_window_open(self):
        count = self.server.count("before-close") + 1
        with temporary_folder() as data_home, self.run_host(data_home, "close.html") as host:
            self.server.wait_report("before-close", count=count)
            time.sleep(1.5)  # the web view goes; the window must stay
            self.assertTrue(host.alive())
            self.assertEqual(xsession.find_window("Velmora", pid=host.process.pid, timeout=5),
                             host.window)
            self.assertEqual(host.close(), 0, host.stderr())

    def test_new_window_requests_open_nothing(self):
        count = self.server.count("new-window") + 1
        with temporary_folder() as data_home, self.run_host(data_home, "new-window.html") as host:
            seen = self.server.wait_report("new-window", count=count)
            self.assertEqual(seen["href"], self.server.page_url("new-window.html"))
            self.assertFalse(seen["opened"])
            windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                      str(host.process.pid), "--name", "."],
                                     capture_output=True, text=True).stdout.split()
            self.assertEqual(len(windows), 1)
            self.assertFalse(any("opened.html" in path for path in self.server.requests))
            self.assertEqual(host.close(), 0, host.stderr())

    def test_web_processes_run_sandboxed(self):
        count = self.server.count("storage") + 1
        with temporary_folder() as data_home, self.run_host(data_home, "storage.html") as host:
            self.server.wait_report("storage", count=count)
            web_processes = [pid for pid in descendants(host.process.pid)
                             if process_name(pid) == "WebKitWebProces"]
            self.assertTrue(web_processes, "no web process found")
            own_mounts = os.readlink(f"/proc/{host.process.pid}/ns/mnt")
            for pid in web_processes:
                self.assertIn("bwrap", [process_name(p) for p in ancestors(pid)])
                self.assertNotEqual(os.readlink(f"/proc/{pid}/ns/mnt"), own_mounts)
            self.assertEqual(host.close(), 0, host.stderr())

    def test_the_app_scheme_serves_the_asset_table(self):
        state = "{href: location.href, bridge: typeof window.__CORVANE_INTERNALS__}"
        page = ("<!doctype html><title>asset</title><script>"
                f"fetch('{self.server.origin}/report/asset', "
                f"{{method: 'POST', body: JSON.stringify({state})}});</script>")
        context = context_for(self.server, "corvane://localhost/")
        context["assets"] = {"index.html": page}
        count = self.server.count("asset") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("asset", count=count)
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertEqual(seen, {"href": "corvane://localhost/", "bridge": "object"})

    def download_into(self, home, page, path):
        """Runs the host on a download page and waits until `path` holds the whole file."""
        with open(os.path.join(os.path.dirname(__file__), "pages", "download.bin"), "rb") as file:
            expected = file.read()
        with HostRun(context_for(self.server, page), home, home=home) as host:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and not (
                    os.path.exists(path) and os.path.getsize(path) == len(expected)):
                time.sleep(0.1)
            self.assertEqual(host.close(), 0, host.stderr())
        with open(path, "rb") as file:
            self.assertEqual(file.read(), expected, path)

    def test_a_download_is_saved_to_the_download_folder_under_a_free_name(self):
        with temporary_folder() as home:
            folder = os.path.join(home, "Downloads")
            for name in ("download.bin", "download (2).bin"):
                self.download_into(home, "download.html", os.path.join(folder, name))

    def test_a_download_is_never_hidden_nor_saved_in_the_home_folder_itself(self):
        with temporary_folder() as home:
            # The desktop's way of saying there is no download folder: the home folder.
            os.makedirs(os.path.join(home, ".config"))
            with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as file:
                file.write('XDG_DOWNLOAD_DIR="$HOME/"\n')
            self.download_into(home, "download.html?name=.velmora-dotted.bin",
                               os.path.join(home, "Downloads", "velmora-dotted.bin"))
            self.assertEqual([entry for entry in os.listdir(home) if "dotted" in entry], [])

    def zoom_after_control_wheel(self, **window):
        """The page's state before and after Control with the wheel turned up. A turn without
        Control follows, which the host always leaves to the page: once the page has had it,
        the host has handled every turn before it."""
        count = self.server.count("zoom-ready") + 1
        with temporary_folder() as data_home, \
                self.run_host(data_home, "zoom.html", **window) as host:
            before = self.server.wait_report("zoom-ready", count=count)
            first = self.server.count("zoom")
            xsession.wheel_with_control(host.window, clicks=5)
            xsession.wheel(host.window, up=False)
            after = self.server.wait_matching("zoom", lambda state: state["plainWheels"] > 0,
                                              after=first)
            self.assertIsNotNone(after, "the last turn of the wheel never reached the page")
            self.assertEqual(host.close(), 0, host.stderr())
        return before, after

    def test_control_and_wheel_zooms_only_with_zoom_hotkeys(self):
        before, after = self.zoom_after_control_wheel()
        self.assertGreater(after["wheels"], 0, "the wheel events never reached the page")
        self.assertEqual(after["innerWidth"], before["innerWidth"])
        self.assertEqual(after["devicePixelRatio"], before["devicePixelRatio"])

        before, after = self.zoom_after_control_wheel(zoomHotkeysEnabled=True)
        self.assertLess(after["innerWidth"], before["innerWidth"])


if __name__ == "__main__":
    unittest.main()
