"""The application, image, resource and path commands in the real web view, granted to two
windows: the application's facts, images held as resources, and resource ids that belong to
the web view that made them."""

import os
import unittest

from harness import HostRun, HostTestCase, context_for, temporary_folder, xsession

# The bundle marker the test host carries (VELMORA_BUNDLE_MARKER of the build, else "NSS").
MARKER = os.environ.get("VELMORA_BUNDLE_MARKER", "")
BUNDLE_TYPES = {"DEB": "deb", "RPM": "rpm", "APP": "appimage", "MSI": "msi", "NSS": "nsis"}
GRANTS = {"capabilities": [{
    "identifier": "app-commands", "windows": ["main", "second"], "local": True,
    "permissions": ["core:app:default", "core:app:allow-default-window-icon",
                    "core:image:default", "core:resources:default", "core:path:default"]}]}


def ok(value):
    return {"ok": True, "value": {"json": value}}


def refused(text):
    return {"ok": False, "value": {"json": text}}


class AppCommandsTest(HostTestCase):
    def test_facts_images_and_resource_ids_of_one_web_view(self):
        context = context_for(self.server, "app-facts.html", width=400, height=300, x=40, y=40)
        context["windows"].append({"label": "second", "title": "Second", "width": 400,
                                   "height": 300, "x": 500, "y": 40, "url": "app-second.html"})
        context.update(GRANTS)
        main_count = self.server.count("app-facts") + 1
        second_count = self.server.count("app-second") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("app-facts", count=main_count)
            second = self.server.wait_report("app-second", count=second_count)
            xsession.close_window(xsession.find_window("Second", pid=host.process.pid))
            self.assertEqual(host.close(), 0, host.stderr())

        self.assertEqual(seen["name"], ok("Velmora"))
        self.assertEqual(seen["version"], ok("0.1.0"))
        self.assertEqual(seen["corvane_version"], ok("2.9.5"))
        self.assertEqual(seen["identifier"], ok("com.velmora.desktop"))
        self.assertEqual(seen["bundle_type"], ok(BUNDLE_TYPES.get(MARKER or "NSS")))
        self.assertEqual(seen["iconSize"], ok({"width": 32, "height": 32}))

        self.assertEqual(seen["size"], ok({"width": 2, "height": 2}))
        self.assertEqual(seen["rgba"], ok(list(range(1, 17))))
        self.assertEqual(seen["closeOnce"], ok(None))
        self.assertEqual(seen["closeTwice"], refused(f"The resource id {seen['rid']} is invalid."))
        self.assertEqual(seen["join"], ok("a/c"))

        invalid = refused(f"The resource id {second['rid']} is invalid.")
        self.assertEqual(second["size"], invalid)
        self.assertEqual(second["close"], invalid)
        # The other web view's close did not reach the image.
        self.assertEqual(seen["sharedAfterwards"], ok({"width": 1, "height": 1}))


if __name__ == "__main__":
    unittest.main()
