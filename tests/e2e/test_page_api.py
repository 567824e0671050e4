"""The page API library in the real web view: refused by the production grants, and with
grants renaming the real window, carrying events and streaming a shell command's output."""

import itertools
import os
import unittest

from harness import HostRun, HostTestCase, PageServer, context_for, temporary_folder, xsession

ACL = "Command {} not allowed by ACL"
GRANTS = {"capabilities": [{"identifier": "page-api", "windows": ["main"], "local": True,
                            "permissions": ["core:event:default",
                                            {"commands": ["plugin:window|set_title"]}]}]}
CLOSE_GRANTS = {"capabilities": [{"identifier": "page-api-close", "windows": ["main"],
                                  "local": True,
                                  "permissions": ["core:event:default", {"commands": [
                                      "plugin:window|destroy", "plugin:window|title"]}]}]}
PATH_GRANTS = {"capabilities": [{"identifier": "page-api-path", "windows": ["main"],
                                 "local": True, "permissions": ["core:path:default"]}]}
QUEUES = itertools.count()
# The program itself, built with its front end at /desktop/production.html on this port.
LOOPBACK = os.environ.get("VELMORA_LOOPBACK_BINARY", "")
LOOPBACK_PORT = int(os.environ.get("VELMORA_LOOPBACK_PORT", "0"))
# The test program that echoes its arguments, granted to spawn as "child".
SHELL_CHILD = os.environ.get("VELMORA_SHELL_CHILD", "")
SHELL_GRANTS = {"capabilities": [{
    "identifier": "page-api-shell", "windows": ["main"], "local": True,
    "permissions": [{"identifier": "shell:allow-spawn",
                     "allow": [{"name": "child", "cmd": SHELL_CHILD, "args": True}]}]}]}


class PageApiTest(HostTestCase):
    def run_page(self, capabilities):
        """Runs the page under these grants; answers its report and the window's title after
        it."""
        queue = f"page-api-{next(QUEUES)}"
        context = context_for(self.server, f"page-api.html?queue={queue}")
        context.update(capabilities)
        count = self.server.count("page-api") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            self.server.push(queue, "go")
            seen = self.server.wait_report("page-api", count=count)
            title = xsession.window_title(host.window)
            self.assertEqual(host.close(), 0, host.stderr())
        return seen, title

    def test_production_grants_refuse_the_library_calls(self):
        seen, title = self.run_page({})
        self.assertEqual(seen["label"], "main")
        self.assertEqual(seen["setTitle"],
                         {"ok": False, "error": ACL.format("plugin:window|set_title")})
        self.assertEqual(seen["listening"],
                         {"ok": False, "error": ACL.format("plugin:event|listen")})
        self.assertEqual(title, "Velmora")

    def test_granted_library_calls_rename_the_window_and_carry_events(self):
        seen, title = self.run_page(GRANTS)
        self.assertEqual(seen["setTitle"], {"ok": True, "value": None})
        self.assertEqual(title, "Renamed by the library")
        self.assertEqual(seen["emitted"], {"ok": True, "value": None})
        self.assertEqual(seen["heard"], {"event": "library-note", "payload": {"n": 1}})

    def test_the_mocks_serve_a_page_with_the_bridge_installed(self):
        context = context_for(self.server, "page-api-mocks.html")
        count = self.server.count("page-api-mocks") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("page-api-mocks", count=count)
            title = xsession.window_title(host.window)
            self.assertEqual(host.close(), 0, host.stderr())
        # The doubles once threw here: the bridge's members cannot be redefined.
        self.assertEqual(seen.get("mocked"), {
            "label": "mocked",
            "fileSrc": "http://asset.localhost/a%20b",
            "setTitle": {"ok": True, "value": "answered on the page"},
            "heard": [1],
            "handled": ["plugin:window|set_title"],
        }, seen)
        # Cleared, the calls reach the host again, whose grants refuse them.
        self.assertEqual(seen["cleared"], {
            "label": "main",
            "setTitle": {"ok": False, "error": ACL.format("plugin:window|set_title")}})
        self.assertEqual(title, "Velmora")

    def test_a_home_folder_whose_name_is_not_utf8_is_answered_as_text(self):
        context = context_for(self.server, "page-api-home.html")
        context.update(PATH_GRANTS)
        count = self.server.count("page-api-home") + 1
        # "caf" and the Latin-1 byte of "é": no UTF-8 sequence.
        with temporary_folder(prefix=os.fsdecode(b"velmora-caf\xe9-")) as home, \
                temporary_folder() as data_home, HostRun(context, data_home, home=home) as host:
            seen = self.server.wait_report("page-api-home", count=count)
            self.assertTrue(host.alive(), host.stderr())
            self.assertEqual(host.close(), 0, host.stderr())
        text = os.fsencode(home).decode("utf-8", errors="replace")
        self.assertIn("\ufffd", text)
        self.assertEqual(seen, {"home": {"ok": True, "value": text},
                                "music": {"ok": True, "value": text + "/Music"}})

    @unittest.skipUnless(SHELL_CHILD, "VELMORA_SHELL_CHILD names the test program")
    def test_a_shell_command_streams_its_output_through_a_channel(self):
        context = context_for(self.server, "page-api-shell.html")
        context.update(SHELL_GRANTS)
        count = self.server.count("page-api-shell") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("page-api-shell", count=count)
            self.assertEqual(host.close(), 0, host.stderr())
        # Lines keep their ends; the program's echo ends with status 3.
        self.assertEqual(seen, {"pid": "number", "lines": ["one\n", "two words\n", "three\n"],
                                "end": {"code": 3, "signal": None}})

    def close_page(self, prevent):
        """The host on a page whose close handler does or does not call preventDefault, once
        the handler is in place; answers the host run and the page's queue."""
        queue = f"page-api-{next(QUEUES)}"
        page = f"page-api-close.html?queue={queue}" + ("&prevent" if prevent else "")
        context = context_for(self.server, page)
        context.update(CLOSE_GRANTS)
        ready = self.server.count("page-api-close-ready") + 1
        return context, ready, queue

    def test_a_close_handler_that_returns_lets_the_library_destroy_the_window(self):
        context, ready, _ = self.close_page(prevent=False)
        count = self.server.count("page-api-close") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            self.server.wait_report("page-api-close-ready", count=ready)
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertEqual(self.server.wait_report("page-api-close", count=count),
                         {"event": "corvane://close-requested", "prevented": False})

    def test_a_close_handler_that_prevents_keeps_the_window(self):
        context, ready, queue = self.close_page(prevent=True)
        count = self.server.count("page-api-close") + 1
        after = self.server.count("page-api-close-after") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            self.server.wait_report("page-api-close-ready", count=ready)
            xsession.close_window(host.window)
            self.assertEqual(self.server.wait_report("page-api-close", count=count),
                             {"event": "corvane://close-requested", "prevented": True})
            self.server.push(queue, "still there?")
            self.assertEqual(self.server.wait_report("page-api-close-after", count=after),
                             {"title": "Velmora"})
            self.assertTrue(host.alive())


@unittest.skipUnless(LOOPBACK, "VELMORA_LOOPBACK_BINARY names the loopback-front-end program")
class ProductionProgramTest(unittest.TestCase):
    def test_the_programs_own_grants_refuse_the_library(self):
        # The page is served where the program looks for its front end, so it is the remote
        # front end under the program's own start-up and grants, not a test context.
        with xsession.VirtualDisplay(window_manager=True), \
                PageServer(port=LOOPBACK_PORT) as server, temporary_folder() as data_home, \
                HostRun(None, data_home, program=LOOPBACK) as program:
            seen = server.wait_report("production")
            title = xsession.window_title(program.window)
            self.assertEqual(program.close(), 0, program.stderr())
        refused = {key: {"ok": False, "error": ACL.format(command)} for key, command in [
            ("setTitle", "plugin:window|set_title"), ("version", "plugin:app|version"),
            ("listening", "plugin:event|listen")]}
        self.assertEqual(seen, refused)
        self.assertEqual(title, "Velmora")


if __name__ == "__main__":
    unittest.main()
