"""The client area, scale, theme and refusals of a real window under a window manager
(openbox): what the window commands answer is checked against what the X server and the page
show (xwininfo, xprop, matchMedia, the pointer)."""

import re
import subprocess
import unittest

from harness import HostRun, HostTestCase, context_for, temporary_folder, wait_for, xsession
from test_menus import visible_windows
from test_window_commands import Page

COMMANDS = [
    "plugin:window|inner_size", "plugin:window|inner_position", "plugin:window|set_size",
    "plugin:window|set_min_size", "plugin:window|scale_factor", "plugin:window|cursor_position",
    "plugin:window|set_cursor_position", "plugin:window|set_cursor_grab", "plugin:window|hide",
    "plugin:window|show", "plugin:window|set_theme", "plugin:window|theme",
    "plugin:webview|webview_size", "plugin:webview|webview_position",
    "plugin:webview|set_webview_zoom", "plugin:menu|new", "plugin:menu|set_as_window_menu",
    "plugin:menu|popup",
]


def grants():
    return {"capabilities": [{"identifier": "geometry", "windows": ["*"], "local": True,
                              "permissions": [{"commands": COMMANDS}]}]}


def theme_variant(window):
    match = re.search(r'= "(\w+)"', xsession.window_property(window, "_GTK_THEME_VARIANT"))
    return match.group(1) if match else None


class WindowGeometry(HostTestCase):
    queues = 0

    def start(self, query="", env=None, **window):
        WindowGeometry.queues += 1
        queue = f"geometry{WindowGeometry.queues}"
        context = context_for(self.server, f"commands.html?queue={queue}{query}", **window)
        context.update(grants())
        data_home = self.enterContext(temporary_folder())
        host = self.enterContext(HostRun(context, data_home, env=env))
        page = Page(self.server, queue)
        page.wait_ready()
        return host, page

    def test_the_client_area_lies_below_the_menu_bar(self):
        host, page = self.start(width=800, height=600)
        window = host.window
        rid, _ = page.ok("plugin:menu|new", kind="Menu", options={"items": [
            {"id": "file", "text": "File", "items": [{"id": "one", "text": "One"}]}]})
        popup_rid, _ = page.ok("plugin:menu|new", kind="Menu",
                               options={"items": [{"id": "pop", "text": "Pop"}]})
        page.ok("plugin:menu|set_as_window_menu", rid=rid, window=None)

        # The page's web view fills the client area: what inner_size answers, from the
        # top-level window's left edge and below the bar.
        def client_matches_page():
            return page.ok("plugin:window|inner_size") == page.ok("plugin:webview|webview_size")
        wait_for(client_matches_page, lambda: f"the client area {page.ok('plugin:window|inner_size')} "
                 f"to be the web view's {page.ok('plugin:webview|webview_size')}")
        x, y, width, height = xsession.window_geometry(window)
        inner = page.ok("plugin:window|inner_size")
        bar = height - inner["height"]
        self.assertEqual(inner["width"], width)
        self.assertGreater(bar, 10, "the menu bar takes its height from the client area")
        self.assertEqual(page.ok("plugin:window|inner_position"), {"x": x, "y": y + bar})
        self.assertEqual(page.ok("plugin:webview|webview_position"), {"x": 0, "y": 0})

        # A client-area size and limit leave room for the bar.
        page.ok("plugin:window|set_size", value={"Physical": {"width": 640, "height": 480}})
        wait_for(lambda: xsession.window_geometry(window)[2:] == (640, 480 + bar),
                 lambda: f"the window to hold 640x480 below the bar "
                         f"({xsession.window_geometry(window)})")
        self.assertEqual(page.ok("plugin:window|inner_size"), {"width": 640, "height": 480})
        page.ok("plugin:window|set_min_size", value={"Physical": {"width": 300, "height": 200}})
        wait_for(lambda: xsession.minimum_size(window) == (300, 200 + bar), "the minimum size hint")

        # The pointer and pop-ups are placed at points of the client area.
        page.ok("plugin:window|set_cursor_position", value={"Physical": {"x": 10, "y": 20}})
        x, y = xsession.window_geometry(window)[:2]
        wait_for(lambda: page.ok("plugin:window|cursor_position") ==
                 {"x": x + 10, "y": y + bar + 20}, "the pointer at (10, 20) of the client area")
        before = visible_windows(host.process.pid)
        page.ok("plugin:menu|popup", rid=popup_rid, kind="Menu", window=None,
                at={"Physical": {"x": 100, "y": 100}})
        opened = wait_for(lambda: visible_windows(host.process.pid) - before, "the pop-up")
        popup = xsession.window_geometry(max(opened))
        self.assertLess(abs(popup[0] - (x + 100)), 8, popup)
        self.assertLess(abs(popup[1] - (y + bar + 100)), 8, popup)
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        self.assertEqual(host.close(), 0, host.stderr())

    def test_at_scale_two_logical_limits_are_twice_as_many_device_pixels(self):
        host, page = self.start(env={"GDK_SCALE": "2"}, width=500, height=400, minWidth=300,
                                minHeight=200)
        window = host.window
        self.assertEqual(page.ok("plugin:window|scale_factor"), 2)
        self.assertEqual(xsession.window_geometry(window)[2:], (1000, 800))
        self.assertEqual(xsession.minimum_size(window), (600, 400),
                         "the settings' logical minimum in device pixels")
        self.assertEqual(page.ok("plugin:window|inner_size"), {"width": 1000, "height": 800})
        page.ok("plugin:window|set_min_size", value={"Logical": {"width": 350, "height": 250}})
        wait_for(lambda: xsession.minimum_size(window) == (700, 500),
                 lambda: f"a logical minimum of 350x250 ({xsession.minimum_size(window)})")
        page.ok("plugin:window|set_min_size", value={"Physical": {"width": 640, "height": 480}})
        wait_for(lambda: xsession.minimum_size(window) == (640, 480),
                 lambda: f"a physical minimum of 640x480 ({xsession.minimum_size(window)})")
        self.assertEqual(host.close(), 0, host.stderr())

    def test_a_forced_theme_reaches_the_page_and_the_frame(self):
        host, page = self.start("&scheme")
        scheme = page.queue + "-scheme"
        self.assertFalse(self.server.wait_report(scheme))
        self.assertEqual(page.ok("plugin:window|theme"), "light")

        page.ok("plugin:window|set_theme", value="DARK")
        self.assertTrue(self.server.wait_report(scheme, count=2), "prefers-color-scheme: dark")
        self.assertEqual(page.ok("plugin:window|theme"), "dark")
        wait_for(lambda: theme_variant(host.window) == "dark", "the dark frame")

        page.ok("plugin:window|set_theme", value=None)
        self.assertFalse(self.server.wait_report(scheme, count=3), "the system's light again")
        self.assertEqual(page.ok("plugin:window|theme"), "light")
        # GTK itself takes the variant away when the dark preference goes: light is the default.
        wait_for(lambda: theme_variant(host.window) in (None, "light"), "the light frame")
        self.assertEqual(host.close(), 0, host.stderr())

    def test_refusals_are_told_a_grab_to_the_page_a_zoom_to_standard_error(self):
        host, page = self.start()
        self.assertIsNone(page.ok("plugin:window|set_cursor_grab", value=True))
        self.assertIsNone(page.ok("plugin:window|set_cursor_grab", value=False))
        page.ok("plugin:window|hide")
        wait_for(lambda: not visible_windows(host.process.pid), "the window to hide")
        self.assertEqual(page.run("plugin:window|set_cursor_grab", value=True), {
            "ok": False, "value": {"json": "failed to grab the cursor: the window is not viewable"}})
        page.ok("plugin:window|show")

        for value in (0, -2, 1e308):
            with self.subTest(zoom=value):
                self.assertIsNone(page.ok("plugin:webview|set_webview_zoom", value=value))
                text = re.escape(f"failed to set webview zoom: the zoom factor "
                                 f"{value if value != 1e308 else '1e+308'} is outside 0.25 to 5")
                host.wait_log("^" + text + "$")
        self.assertEqual(host.close(), 0, host.stderr())


if __name__ == "__main__":
    unittest.main()
