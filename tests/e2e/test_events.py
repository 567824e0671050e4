"""Events in the real web view: listen and emit, emit_to targets, the built-in resize,
close-request and drag events, driven from outside the process."""

import contextlib
import os
import subprocess
import time
import unittest

from harness import HostRun, HostTestCase, context_for, temporary_folder, xsession

DRAG_SOURCE = os.environ.get("VELMORA_DRAG_SOURCE", "")
EVENT_GRANTS = {"capabilities": [{"identifier": "events", "windows": ["main"], "local": True,
                                  "permissions": ["core:event:default"]}]}
WINDOW = (300, 60)  # where the test windows' frames are placed on the screen
ENTER, OVER, DROP = "corvane://drag-enter", "corvane://drag-over", "corvane://drag-drop"


class EventsTest(HostTestCase):
    def host(self, page, data_home):
        context = context_for(self.server, page, x=WINDOW[0], y=WINDOW[1])
        context.update(EVENT_GRANTS)
        return HostRun(context, data_home)

    @contextlib.contextmanager
    def ready_host(self, page, data_home):
        """The host on a window-events page, once the page's listeners are in place."""
        ready = self.server.count("window-events-ready") + 1
        with self.host(page, data_home) as host:
            self.server.wait_report("window-events-ready", count=ready)
            yield host

    def test_emit_and_emit_to_reach_the_listeners_their_targets_select(self):
        count = self.server.count("emit") + 1
        with temporary_folder() as data_home, self.host("emit.html", data_home) as host:
            seen = self.server.wait_report("emit", count=count)
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertEqual(seen["ids"], [0, 1, 2, 3])
        first = [s["listener"] for s in seen["seen"] if s["payload"] == {"n": 1}]
        second = [s["listener"] for s in seen["seen"] if s["payload"] == {"n": 2}]
        self.assertEqual(first, ["any", "anyLabel", "window", "webview"])
        self.assertEqual(second, ["any", "anyLabel", "window"])
        self.assertTrue(seen["refused"].startswith("invalid args `event` for command `emit`: "),
                        seen["refused"])

    def test_a_burst_of_host_events_arrives_whole_and_in_order_despite_a_throwing_listener(self):
        count = self.server.count("burst") + 1
        context = context_for(self.server, "burst.html", x=WINDOW[0], y=WINDOW[1])
        context["capabilities"] = [{
            "identifier": "burst", "windows": ["main"], "local": True,
            "permissions": ["core:event:default",
                            {"commands": ["plugin:velmora-test|emit_burst"]}]}]
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("burst", count=count)
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertEqual(seen["payloads"], list(range(50)))
        self.assertEqual(seen["heardByAnswer"], 50, "the answer comes after the events it emitted")

    def test_resizing_from_outside_delivers_the_physical_size(self):
        expected = {"width": 900, "height": 700}
        with temporary_folder() as data_home, \
                self.ready_host("window-events.html", data_home) as host:
            first = self.server.count("resize")
            subprocess.run(["xdotool", "windowsize", str(host.window), "900", "700"], check=True)
            size = self.server.wait_matching("resize", lambda seen: seen == expected, after=first)
            self.assertEqual(size, expected, self.server.reports_after("resize", first))
            self.assertEqual(host.close(), 0, host.stderr())

    def test_a_window_close_listener_keeps_the_window_open(self):
        with temporary_folder() as data_home, \
                self.ready_host("window-events.html?close=Window", data_home) as host:
            count = self.server.count("close-requested") + 1
            xsession.close_window(host.window)
            seen = self.server.wait_report("close-requested", count=count)
            self.assertEqual(seen, {"event": "corvane://close-requested", "payload": None})
            time.sleep(1)
            self.assertTrue(host.alive())

    def test_an_any_close_listener_lets_the_window_close(self):
        with temporary_folder() as data_home, \
                self.ready_host("window-events.html?close=Any", data_home) as host:
            self.assertEqual(host.close(), 0, host.stderr())

    def navigate(self, to, home):
        """A run of the host on a page that takes over its window's close requests and then
        follows a link to `to`."""
        context = context_for(self.server, f"navigate.html?to={to}", x=WINDOW[0], y=WINDOW[1])
        context.update(EVENT_GRANTS)
        return HostRun(context, home, home=home)

    def test_a_load_that_brings_no_document_keeps_the_pages_listeners(self):
        # A download and an answer without content start a load that never replaces the page.
        for to in ("download.bin", "nocontent"):
            path = f"/desktop/{to}"
            requested = self.server.requests.count(path) + 1
            ready, closing = (self.server.count(name) + 1
                              for name in ("navigate-ready", "navigate-close"))
            with self.subTest(to=to), temporary_folder() as home, self.navigate(to, home) as host:
                page = self.server.wait_report("navigate-ready", count=ready)
                self.server.wait_request(path, count=requested)
                xsession.close_window(host.window)
                self.assertEqual(self.server.wait_report("navigate-close", count=closing), page)
                self.assertTrue(host.alive())

    def test_a_page_that_navigated_away_leaves_no_close_listener_behind(self):
        navigated = self.server.count("navigated") + 1
        with temporary_folder() as home, self.navigate("navigated.html", home) as host:
            self.server.wait_report("navigated", count=navigated)
            self.assertEqual(host.close(), 0, host.stderr())

    @staticmethod
    def client_origin(host):
        """Where the window's client area starts on the screen: the window manager's frame
        lies around it."""
        return xsession.window_geometry(host.window)[:2]

    def finish_drag_at(self, point, first, origin):
        """With the button held near `point`: waits until the window has the dragged paths
        (its drag-enter), then makes the one move onto `point` and waits until the window
        reports the pointer there. The drop lands at the last position the window answered,
        and the window reports drag-over only for moves made after the paths arrived. The
        source sends a position only when the pointer moves, so until the enter arrives the
        pointer steps between two points beside `point`."""
        entered = self.server.wait_matching("drag", lambda seen: seen["event"] == ENTER,
                                            after=first, timeout=5)
        deadline = time.monotonic() + 60
        while entered is None and time.monotonic() < deadline:
            for x in (point[0] - 2, point[0] - 1):
                xsession.move_pointer(x, point[1])
            entered = self.server.wait_matching("drag", lambda seen: seen["event"] == ENTER,
                                                after=first, timeout=5)
        self.assertIsNotNone(entered, self.server.reports_after("drag", first))
        xsession.move_pointer(*point)
        position = {"x": point[0] - origin[0], "y": point[1] - origin[1]}
        over = self.server.wait_matching(
            "drag", lambda seen: seen["event"] == OVER and seen["payload"]["position"] == position,
            after=first)
        self.assertIsNotNone(over, self.server.reports_after("drag", first))

    def test_a_file_dropped_on_the_web_view_raises_its_drag_events_and_not_the_pages_own(self):
        point = (700, 360)
        with temporary_folder() as data_home, \
                self.ready_host("window-events.html", data_home) as host:
            dropped_file = os.path.join(data_home, "dropped file.txt")
            with open(dropped_file, "w") as file:
                file.write("velmora")
            first = self.server.count("drag")
            source = subprocess.Popen([DRAG_SOURCE, dropped_file])
            try:
                xsession.find_window("drag source", pid=source.pid,
                                     alive=lambda: source.poll() is None)
                origin = self.client_origin(host)
                xsession.drag((60, 60), (point[0] - 1, point[1]),
                              before_release=lambda: self.finish_drag_at(point, first, origin))
                dropped = self.server.wait_matching("drag", lambda seen: seen["event"] == DROP,
                                                    after=first)
            finally:
                source.kill()
                source.wait()
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertIsNotNone(dropped, self.server.reports_after("drag", first))
        events = {}
        for seen in self.server.reports_after("drag", first):
            events.setdefault(seen["event"], seen)
        enter, drop = events[ENTER], events[DROP]
        self.assertEqual(enter["payload"]["paths"], [dropped_file])
        self.assertEqual(drop["payload"]["paths"], [dropped_file])
        # The drop point in the web view's client area: the screen point less the window's.
        self.assertEqual(drop["payload"]["position"],
                         {"x": point[0] - origin[0], "y": point[1] - origin[1]})
        self.assertIn("corvane://drag-over", events)
        self.assertEqual(drop["pageSaw"], [])
        # Raised by the web view: web view events of "main", not events of the window alone.
        for seen in events.values():
            self.assertEqual(sorted(seen["listeners"]), ["Webview", "WebviewWindow"], seen)

    def hold_until_the_page_has_the_drag(self, point, held):
        """With the button held at `point`: waits until the page reports its first dragover
        (report number `held`), which comes only once the host has left the drag to the web
        view, after the dragged data's round trip. The source sends a position only when the
        pointer moves, so until then the pointer steps between `point` and a point beside it."""
        deadline = time.monotonic() + 60
        while self.server.count("page-dragover") < held:
            self.assertLess(time.monotonic(), deadline, "the page never got the drag")
            for x in (point[0] - 1, point[0]):
                xsession.move_pointer(x, point[1])

    def drop_on_the_page(self, source=None):
        """Runs the host on a page with its own drag and drop, drags onto it either the link
        in the page or, from a drag source window at `source`, what that offers, and returns
        what the page's own drop saw, with the host's drag events it had heard until then."""
        point = (700, 400)
        ready, held, dropped = (self.server.count(name) + 1
                                for name in ("page-drag-ready", "page-dragover", "page-drop"))
        with temporary_folder() as data_home, self.host("page-drag.html", data_home) as host:
            page = self.server.wait_report("page-drag-ready", count=ready)
            origin = self.client_origin(host)
            start = source or (origin[0] + page["link"]["x"], origin[1] + page["link"]["y"])
            xsession.drag(start, point,
                          before_release=lambda: self.hold_until_the_page_has_the_drag(point, held))
            seen = self.server.wait_report("page-drop", count=dropped)
            self.assertEqual(host.close(), 0, host.stderr())
        return seen

    def test_a_link_dragged_inside_the_page_stays_with_the_page(self):
        seen = self.drop_on_the_page()
        self.assertEqual(seen["uris"], "https://example.com/dragged-link")
        self.assertEqual(seen["hostEvents"], [])

    def test_an_address_dragged_from_another_program_stays_with_the_page(self):
        source = subprocess.Popen([DRAG_SOURCE, "https://example.com/from-elsewhere"])
        try:
            xsession.find_window("drag source", pid=source.pid,
                                 alive=lambda: source.poll() is None)
            seen = self.drop_on_the_page(source=(60, 60))
        finally:
            source.kill()
            source.wait()
        self.assertEqual(seen["uris"], "https://example.com/from-elsewhere")
        self.assertEqual(seen["hostEvents"], [])


if __name__ == "__main__":
    unittest.main()
