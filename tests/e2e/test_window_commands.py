"""Window and web view commands in the real program under a window manager (openbox): what a
page asks for is checked from outside with xprop, xwininfo and xdotool."""

import re
import subprocess
import unittest

from harness import (HostRun, HostTestCase, artifact, context_for, temporary_folder, wait_for,
                     xsession)

WINDOW_COMMANDS = [
    "set_title", "set_size", "set_position", "maximize", "unmaximize", "is_maximized",
    "minimize", "unminimize", "set_fullscreen", "set_always_on_top", "set_decorations",
    "set_background_color", "create", "destroy", "close", "title", "inner_size",
    "primary_monitor", "cursor_position", "set_cursor_position", "start_dragging",
    "internal_toggle_maximize", "set_icon",
]
WEBVIEW_COMMANDS = [
    "create_webview_window", "create_webview", "get_all_webviews", "webview_size",
    "webview_position", "set_webview_position", "set_webview_auto_resize", "reparent",
]


def grant_window_commands():
    """A capability granting the window and web view commands above to every window."""
    commands = [f"plugin:window|{name}" for name in WINDOW_COMMANDS] + \
               [f"plugin:webview|{name}" for name in WEBVIEW_COMMANDS] + \
               ["plugin:event|listen", "plugin:image|new"]
    return {"capabilities": [{"identifier": "window-commands", "windows": ["*"], "local": True,
                              "permissions": [{"commands": commands}]}]}



def find_windows(title, pid):
    """The ids of the program's mapped windows with exactly this title."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", "^" + re.escape(title) + "$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def icon_cardinals(window):
    """The window's _NET_WM_ICON as numbers: width, height, then ARGB pixels, per icon."""
    text = subprocess.run(["xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                           " = $0+", "_NET_WM_ICON"], capture_output=True, text=True).stdout
    return [int(part) for part in re.findall(r"\d+", text.partition("=")[2])]


def frame_extents(window):
    text = xsession.window_property(window, "_NET_FRAME_EXTENTS")
    if "=" not in text:
        return None
    return tuple(int(part) for part in text.split("=", 1)[1].split(","))


class Page:
    """A page of commands.html: runs each command pushed to its queue and reports back."""

    def __init__(self, server, queue):
        self.server = server
        self.queue = queue

    def wait_ready(self):
        return self.server.wait_report(self.queue + "-ready")

    def send(self, command, **args):
        """Hands the page a command without waiting for its answer."""
        self.server.push(self.queue, {"command": command, "args": args})

    def run(self, command, **args):
        count = self.server.count(self.queue)
        self.send(command, **args)
        return self.server.wait_report(self.queue, count=count + 1)["result"]

    def ok(self, command, **args):
        result = self.run(command, **args)
        if not result["ok"]:
            raise AssertionError(f"{command} {args} failed: {result['value']}")
        return result["value"]["json"]


class WindowCommands(HostTestCase):
    queues = 0

    def start(self, query="", **window):
        """Runs the test host on a commands page with the window commands granted."""
        WindowCommands.queues += 1
        queue = f"steps{WindowCommands.queues}"
        context = context_for(self.server, f"commands.html?queue={queue}{query}", **window)
        context.update(grant_window_commands())
        data_home = self.enterContext(temporary_folder())
        host = self.enterContext(HostRun(context, data_home))
        page = Page(self.server, queue)
        page.wait_ready()
        return host, page

    def test_title_geometry_and_window_states_reach_the_window_manager(self):
        host, page = self.start()
        window = host.window

        page.ok("plugin:window|set_title", value="Renamed")
        wait_for(lambda: xsession.window_title(window) == "Renamed", "the new title")

        page.ok("plugin:window|set_size", value={"Physical": {"width": 640, "height": 480}})
        wait_for(lambda: xsession.window_geometry(window)[2:] == (640, 480), "the new size")
        self.assertEqual(page.ok("plugin:window|inner_size"), {"width": 640, "height": 480})

        frame = xsession.frame_of(window)
        page.ok("plugin:window|set_position", value={"Physical": [100, 120]})
        wait_for(lambda: xsession.window_geometry(frame)[:2] == (100, 120), "the new position")

        states = [
            ("maximize", "unmaximize", {"_NET_WM_STATE_MAXIMIZED_VERT",
                                        "_NET_WM_STATE_MAXIMIZED_HORZ"}),
            ("minimize", "unminimize", {"_NET_WM_STATE_HIDDEN"}),
        ]
        for on, off, atoms in states:
            with self.subTest(state=on):
                page.ok(f"plugin:window|{on}")
                wait_for(lambda: atoms <= xsession.net_wm_state(window), f"{on} in _NET_WM_STATE")
                page.ok(f"plugin:window|{off}")
                wait_for(lambda: not atoms & xsession.net_wm_state(window),
                         f"{off} in _NET_WM_STATE")
        flags = [("set_fullscreen", "_NET_WM_STATE_FULLSCREEN"),
                 ("set_always_on_top", "_NET_WM_STATE_ABOVE")]
        for command, atom in flags:
            with self.subTest(command=command):
                page.ok(f"plugin:window|{command}", value=True)
                wait_for(lambda: atom in xsession.net_wm_state(window), f"{atom} set")
                page.ok(f"plugin:window|{command}", value=False)
                wait_for(lambda: atom not in xsession.net_wm_state(window), f"{atom} cleared")

        self.assertNotEqual(frame_extents(window), (0, 0, 0, 0))
        page.ok("plugin:window|set_decorations", value=False)
        wait_for(lambda: frame_extents(window) == (0, 0, 0, 0), "the frame to go")
        page.ok("plugin:window|set_decorations", value=True)
        wait_for(lambda: frame_extents(window) not in (None, (0, 0, 0, 0)), "the frame back")

        # The desktop as GDK reports it: the virtual display's one screen and the pointer.
        monitor = page.ok("plugin:window|primary_monitor")
        self.assertEqual((monitor["size"], monitor["position"], monitor["scaleFactor"]),
                         ({"width": 1920, "height": 1080}, {"x": 0, "y": 0}, 1))
        xsession.move_pointer(123, 234)
        self.assertEqual(page.ok("plugin:window|cursor_position"), {"x": 123, "y": 234})
        page.ok("plugin:window|set_cursor_position", value={"Physical": {"x": 10, "y": 20}})
        client_x, client_y = xsession.window_geometry(window)[:2]
        wait_for(lambda: page.ok("plugin:window|cursor_position") ==
                 {"x": client_x + 10, "y": client_y + 20}, "the pointer to move into the window")

        self.assertEqual(page.run("plugin:window|set_background_color", value="#12345"), {
            "ok": False, "value": {"json":
                "invalid args `value` for command `set_background_color`: Invalid hex color "
                "length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"}})
        self.assertEqual(page.run("plugin:window|set_title", label="nowhere", value="x"),
                         {"ok": False, "value": {"json": "window not found"}})
        self.assertEqual(xsession.window_title(window), "Renamed")
        self.assertEqual(host.close(), 0, host.stderr())

    def test_an_image_resource_becomes_the_window_icon(self):
        host, page = self.start()
        rgba = [0x11, 0x22, 0x33, 0xFF] * (16 * 16)
        argb = 0xFF112233
        self.assertNotIn(argb, icon_cardinals(host.window))
        rid = page.ok("plugin:image|new", rgba=rgba, width=16, height=16)
        page.ok("plugin:window|set_icon", value=rid)
        icon = wait_for(lambda: [n for n in [icon_cardinals(host.window)] if argb in n],
                        "the icon in _NET_WM_ICON")[0]
        self.assertIn([16, 16] + [argb] * 4, [icon[i:i + 6] for i in range(len(icon) - 5)])
        # An image whose bytes do not fit its size is refused and leaves the icon alone.
        bad = page.ok("plugin:image|new", rgba=[1, 2, 3], width=16, height=16)
        self.assertFalse(page.run("plugin:window|set_icon", value=bad)["ok"])
        self.assertEqual(host.close(), 0, host.stderr())

    def test_created_windows_are_real_their_pages_use_the_bridge_and_destroy_ends_them(self):
        host, page = self.start()
        pid = host.process.pid

        page.ok("plugin:window|create",
                options={"label": "plain", "title": "Plain Window", "width": 300, "height": 200})
        plain = int(wait_for(lambda: find_windows("Plain Window", pid), "the plain window")[0])
        wait_for(lambda: xsession.window_geometry(plain)[2:] == (300, 200), "its size")

        WindowCommands.queues += 1
        queue = f"second{WindowCommands.queues}"
        page.ok("plugin:webview|create_webview_window",
                options={"label": "second", "title": "Second Window",
                         "url": f"commands.html?queue={queue}"})
        wait_for(lambda: find_windows("Second Window", pid), "the second window")
        second = Page(self.server, queue)
        second.wait_ready()
        self.assertEqual(second.ok("plugin:window|title"), "Second Window")
        self.assertEqual(page.run("plugin:webview|create_webview_window",
                                  options={"label": "second"}),
                         {"ok": False, "value": {"json":
                                                 "a window with label `second` already exists"}})

        for label, title in (("second", "Second Window"), ("plain", "Plain Window")):
            page.ok("plugin:window|destroy", label=label)
            wait_for(lambda: not find_windows(title, pid), f"{title} to go")
        self.assertTrue(host.alive())
        # No page listens for the close request, so close ends the last window and the
        # program with it (the page may be gone before it can report the answer).
        page.send("plugin:window|close")
        self.assertEqual(host.process.wait(timeout=60), 0, host.stderr())

    def test_close_asks_the_page_and_destroy_does_not(self):
        host, page = self.start("&keep")
        closes = self.server.count(page.queue + "-close")
        page.ok("plugin:window|close")
        self.server.wait_report(page.queue + "-close", count=closes + 1)
        self.assertEqual(page.ok("plugin:window|title"), "Velmora", "the listener kept it open")
        self.assertTrue(host.alive())
        page.send("plugin:window|destroy")
        self.assertEqual(host.process.wait(timeout=60), 0, host.stderr())
        self.assertEqual(self.server.count(page.queue + "-close"), closes + 1)

    def test_the_drag_region_moves_the_window_and_a_double_click_maximizes_it(self):
        host, page = self.start("&drag", x=200, y=200)
        window = host.window
        frame = xsession.frame_of(window)
        start_x, start_y = xsession.window_geometry(frame)[:2]
        client_x, client_y = xsession.window_geometry(window)[:2]
        grab = (client_x + 300, client_y + 40)
        xsession.move_pointer(*grab)
        self.press_on_page(page)
        try:
            # The move starts once the host has the page's call, from wherever the pointer is
            # then, so the pointer keeps walking right and down until the frame has followed.
            step = [0]

            def moved():
                step[0] = min(step[0] + 4, 600)
                xsession.move_pointer(grab[0] + step[0], grab[1] + step[0] // 2)
                return xsession.window_geometry(frame)[0] > start_x + 100
            wait_for(moved, "the window to follow the pointer")
        finally:
            subprocess.run(["xdotool", "mouseup", "1"], check=True)
        self.assertGreater(xsession.window_geometry(frame)[1], start_y + 40)

        client_x, client_y = xsession.window_geometry(window)[:2]
        xsession.move_pointer(client_x + 300, client_y + 40)
        subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
        maximized = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
        wait_for(lambda: maximized <= xsession.net_wm_state(window), "a double click to maximize")
        self.assertEqual(host.close(), 0, host.stderr())

    def press_on_page(self, page, attempts=5):
        """Presses the left button where the pointer is and waits until the page has the
        press; a press made before the web view takes input is released and made again."""
        for _ in range(attempts):
            presses = self.server.count(page.queue + "-press")
            subprocess.run(["xdotool", "mousedown", "1"], check=True)
            try:
                self.server.wait_report(page.queue + "-press", count=presses + 1, timeout=10)
                return
            except TimeoutError:
                subprocess.run(["xdotool", "mouseup", "1"], check=True)
        self.fail("the page never got the mouse press")

    def test_a_second_webview_sits_at_its_own_bounds_in_the_same_window(self):
        host, page = self.start(width=800, height=600)
        WindowCommands.queues += 1
        queue = f"panel{WindowCommands.queues}"
        page.ok("plugin:webview|create_webview", windowLabel="main",
                options={"label": "panel", "url": f"commands.html?queue={queue}&shade=c0392b",
                         "x": 420, "y": 60, "width": 300, "height": 200})
        panel = Page(self.server, queue)
        panel.wait_ready()
        self.assertEqual(panel.ok("plugin:webview|webview_size"), {"width": 300, "height": 200})
        self.assertEqual(panel.ok("plugin:webview|webview_position"), {"x": 420, "y": 60})
        self.assertEqual(
            sorted(page.ok("plugin:webview|get_all_webviews"), key=lambda w: w["label"]),
            [{"label": "main", "windowLabel": "main"}, {"label": "panel", "windowLabel": "main"}])

        # The panel's page shows its own colour inside its bounds, the main page around it.
        shot = artifact("two-webviews.png")

        def both_pages_painted():
            xsession.screenshot(shot, host.window)
            return pixel(shot, 570, 160) == (0xc0, 0x39, 0x2b) and \
                pixel(shot, 100, 300) == (0x3b, 0x6e, 0xa5) and \
                pixel(shot, 410, 160) == (0x3b, 0x6e, 0xa5)

        wait_for(both_pages_painted, "both pages painted in one window")

        page.ok("plugin:webview|set_webview_position", label="panel",
                value={"Physical": {"x": 20, "y": 30}})
        wait_for(lambda: panel.ok("plugin:webview|webview_position") == {"x": 20, "y": 30},
                 "the panel to move")

        # With auto-resize on, the panel keeps its share of the client area as the window grows.
        page.ok("plugin:webview|set_webview_auto_resize", label="panel", value=True)
        page.ok("plugin:window|set_size", value={"Physical": [1200, 900]})
        wait_for(lambda: panel.ok("plugin:webview|webview_size") == {"width": 450, "height": 300},
                 lambda: f"the panel to grow with its window ("
                         f"{panel.ok('plugin:webview|webview_size')}, "
                         f"{page.ok('plugin:window|inner_size')})")
        self.assertEqual(panel.ok("plugin:webview|webview_position"), {"x": 30, "y": 45})

        # Moved into another window, the panel keeps its page and calls from its new window.
        page.ok("plugin:window|create", options={"label": "holder", "title": "Holder Window"})
        page.ok("plugin:webview|reparent", label="panel", window="holder")
        self.assertEqual(panel.ok("plugin:window|title"), "Holder Window")
        self.assertEqual(
            sorted(page.ok("plugin:webview|get_all_webviews"), key=lambda w: w["label"]),
            [{"label": "main", "windowLabel": "main"}, {"label": "panel", "windowLabel": "holder"}])
        self.assertEqual(page.run("plugin:webview|reparent", label="main", window="holder"),
                         {"ok": False, "value": {"json":
                                                 "cannot reparent when using a WebviewWindow"}})
        page.ok("plugin:window|destroy", label="holder")
        self.assertEqual(host.close(), 0, host.stderr())


def pixel(path, x, y):
    """The (red, green, blue) of one pixel of a PNG."""
    text = subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                          capture_output=True, text=True, check=True).stdout
    return tuple(int(part) for part in re.findall(r"\d+", text)[:3])


if __name__ == "__main__":
    unittest.main()
