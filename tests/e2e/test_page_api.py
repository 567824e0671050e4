"""The page API library in the real web view: refused by the production grants, and with
grants renaming the real window and carrying events."""

import itertools
import unittest

from harness import HostRun, HostTestCase, context_for, temporary_folder, xsession

ACL = "Command {} not allowed by ACL"
GRANTS = {"capabilities": [{"identifier": "page-api", "windows": ["main"], "local": True,
                            "permissions": ["core:event:default",
                                            {"commands": ["plugin:window|set_title"]}]}]}
QUEUES = itertools.count()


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


if __name__ == "__main__":
    unittest.main()
