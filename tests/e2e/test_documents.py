"""Documents in the real web view: what the host makes for a document never reaches the next
one, a document the back-forward cache brings back still gets answers, and a page whose web
process is killed loads again (until its process keeps ending)."""

import os
import re
import signal
import unittest
import urllib.parse

from harness import HostRun, HostTestCase, PageServer, context_for, process_table, \
    temporary_folder, wait_for

TICKER = "while :; do echo tick; sleep 0.05; done"
RELOADED = (r"failed to keep the webview's page running: the web process \w+.*; "
            r"the page is loaded again")
NOT_RELOADED = (r"failed to keep the webview's page running: the web process \w+.*; "
                r"the page is not loaded again")


def grants():
    """The test plugin's echo and a shell that runs /bin/sh for the main window's local pages."""
    ticker = [{"name": "ticker", "cmd": "/bin/sh", "args": True}]
    return {"capabilities": [{
        "identifier": "documents", "windows": ["main"], "local": True,
        "permissions": [{"commands": ["plugin:velmora-test|echo"]},
                        {"identifier": "shell:allow-spawn", "allow": ticker}]}]}


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as file:
            return file.read()
    except OSError:
        return b""  # ended meanwhile


def tickers(pid):
    """The host's children that run the ticker."""
    return [child for child, _, parent in process_table()
            if parent == pid and TICKER.encode() in command_line(child)]


def web_processes(host):
    return [pid for pid in host.descendants() if b"WebKitWebProcess" in command_line(pid)]


class DocumentsTest(HostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.other = PageServer().__enter__()
        cls.addClassCleanup(cls.other.__exit__, None, None, None)

    def run_host(self, page):
        context = context_for(self.server, page)
        context.update(grants())
        folder = temporary_folder()
        data_home = folder.__enter__()
        self.addCleanup(folder.__exit__, None, None, None)
        host = HostRun(context, data_home).__enter__()
        self.addCleanup(host.__exit__, None, None, None)
        return host

    def test_a_childs_output_never_reaches_a_page_of_another_origin_that_follows(self):
        hostile = self.other.page_url("documents-hostile.html")
        started = self.server.count("documents-child") + 1
        ready = self.server.count("documents-hostile-ready") + 1
        seen = self.server.count("documents-hostile") + 1
        host = self.run_host(f"documents-child.html?next={urllib.parse.quote(hostile)}")
        child = self.server.wait_report("documents-child", count=started, timeout=120)
        self.server.wait_report("documents-hostile-ready", count=ready, timeout=120)
        # The host learns that nobody receives the child's output at the next line it sends,
        # and ends the child; nothing can reach the page after that.
        wait_for(lambda: not tickers(host.process.pid), "the end of the old document's child")
        self.other.push("documents-done", True)
        hostile_saw = self.server.wait_report("documents-hostile", count=seen, timeout=120)

        self.assertEqual(hostile_saw["received"], [])
        self.assertEqual([line for line in hostile_saw["warnings"] if str(child["id"]) in line], [])
        self.assertEqual(host.close(), 0, host.stderr())

    def test_a_direct_call_is_answered_after_back_brings_a_cached_page_back(self):
        before = self.server.count("documents-cached-before") + 1
        after = self.server.count("documents-cached") + 1
        host = self.run_host("documents-cached.html?cacheable")
        first = self.server.wait_report("documents-cached-before", count=before, timeout=120)
        self.assertTrue(first["ok"], first)
        back = self.server.wait_report("documents-cached", count=after, timeout=120)

        self.assertTrue(back["restored"], "the back-forward cache did not keep the page")
        self.assertEqual(back["state"], "settled", "the call of the restored page hangs")
        self.assertTrue(back["answer"]["ok"], back["answer"])
        self.assertEqual(host.close(), 0, host.stderr())

    def test_a_killed_web_process_loads_the_page_again_until_it_keeps_ending(self):
        loaded = self.server.count("documents-crash") + 1
        host = self.run_host("documents-crash.html")
        self.assertTrue(self.server.wait_report("documents-crash", count=loaded, timeout=120)["ok"])

        for reloads in (1, 2):
            killed = web_processes(host)
            self.assertTrue(killed, "no web process found")
            for pid in killed:
                os.kill(pid, signal.SIGKILL)
            again = self.server.wait_report("documents-crash", count=loaded + reloads, timeout=120)
            self.assertTrue(again["ok"], f"the reloaded page's call: {again}")
        self.assertEqual(
            len([line for line in host.stderr().splitlines() if re.search(RELOADED, line)]), 2,
            host.stderr())

        for pid in web_processes(host):
            os.kill(pid, signal.SIGKILL)
        host.wait_log(NOT_RELOADED)
        self.assertTrue(host.alive())
        self.assertEqual(self.server.count("documents-crash"), loaded + 2,
                         "the page was loaded once more")
        self.assertEqual(host.close(), 0, host.stderr())


if __name__ == "__main__":
    unittest.main()
