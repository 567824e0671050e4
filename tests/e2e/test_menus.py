"""Native menus in the real program under a window manager (openbox): a page builds a window
menu, and real pointer clicks and key presses from outside (xdotool) activate its items."""

import subprocess
import unittest

from harness import (HostRun, HostTestCase, artifact, context_for, temporary_folder, wait_for,
                     xsession)

MENU_COMMANDS = ["new", "get", "set_as_window_menu", "popup", "is_checked"]
WINDOW_HEIGHT = 600
# Rows of a GTK menu in the default theme here are about 25 pixels high, the first row
# starting at the menu's top: a click ROW * n + ROW // 2 below it lands on row n.
ROW = 25
# Where the menu bar's "File" and "Help" titles sit, from the client area's left edge.
FILE_X = 20
HELP_X = 62


def grant_menu_commands():
    commands = [f"plugin:menu|{name}" for name in MENU_COMMANDS]
    return {"capabilities": [{"identifier": "menus", "windows": ["*"], "local": True,
                              "permissions": [{"commands": commands}]}]}


def visible_windows(pid):
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", ""], capture_output=True, text=True)
    return {int(window) for window in found.stdout.split()}


def click(x, y):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    subprocess.run(["xdotool", "click", "1"], check=True)


class Menus(HostTestCase):
    def start(self):
        context = context_for(self.server, "menus.html", height=WINDOW_HEIGHT)
        context.update(grant_menu_commands())
        data_home = self.enterContext(temporary_folder())
        host = self.enterContext(HostRun(context, data_home))
        ready = self.server.wait_report("menus-ready")
        self.assertNotIn("error", ready)
        return host, ready

    def run_step(self, command, **args):
        count = self.server.count("menus")
        self.server.push("menus", {"command": command, "args": args})
        result = self.server.wait_report("menus", count=count + 1)["result"]
        self.assertTrue(result["ok"], f"{command} {args}: {result}")
        return result["value"]["json"]

    def activation(self, after):
        """The next activation the page reports past the first `after`."""
        return self.server.wait_report("menus-activated", count=after + 1)

    def open_menu(self, pid, x, y):
        """Clicks at (x, y) and answers the geometry of the pop-up window that opens."""
        before = visible_windows(pid)
        click(x, y)
        opened = wait_for(lambda: visible_windows(pid) - before, "a menu window to open")
        return xsession.window_geometry(max(opened))

    def test_window_menu_items_activate_by_pointer_and_key_and_pop_ups_open(self):
        host, ready = self.start()
        pid = host.process.pid
        # The menu bar takes its height from the web view: the page sees it shrink.
        page_height = self.server.wait_matching("menus-height",
                                                lambda height: height < WINDOW_HEIGHT)
        bar = WINDOW_HEIGHT - page_height
        x, y, _, _ = xsession.window_geometry(host.window)

        # File, then its first item: one activation of "greet".
        menu = self.open_menu(pid, x + FILE_X, y + 12)
        xsession.screenshot(artifact("menu_bar.png"))
        click(menu[0] + 30, menu[1] + ROW // 2)
        self.assertEqual(self.activation(0), {"id": "greet", "index": 0})

        # Its accelerator: one more, in order.
        wait_for(lambda: len(visible_windows(pid)) == 1, "the menu to close")
        subprocess.run(["xdotool", "windowactivate", "--sync", str(host.window)], check=True)
        subprocess.run(["xdotool", "key", "ctrl+g"], check=True)
        self.assertEqual(self.activation(1), {"id": "greet", "index": 1})

        # The check item toggles.
        self.assertFalse(self.run_step("plugin:menu|is_checked", rid=ready["wrap"]))
        menu = self.open_menu(pid, x + FILE_X, y + 12)
        click(menu[0] + 30, menu[1] + ROW + ROW // 2)
        self.assertEqual(self.activation(2), {"id": "wrap", "index": 0})
        self.assertTrue(self.run_step("plugin:menu|is_checked", rid=ready["wrap"]))

        # A pop-up at a position of the client area, which lies below the bar, and its item.
        wait_for(lambda: len(visible_windows(pid)) == 1, "the menu to close")
        before = visible_windows(pid)
        self.run_step("plugin:menu|popup", rid=ready["popup"], kind="Menu", window=None,
                      at={"Logical": {"x": 200, "y": 150}})
        opened = wait_for(lambda: visible_windows(pid) - before, "the pop-up to open")
        popup = xsession.window_geometry(max(opened))
        self.assertLess(abs(popup[0] - (x + 200)), 16, popup)
        self.assertLess(abs(popup[1] - (y + bar + 150)), 16, popup)
        xsession.screenshot(artifact("menu_popup.png"))
        click(popup[0] + 30, popup[1] + popup[3] // 2)
        self.assertEqual(self.activation(3), {"id": "pop", "index": 0})

        # At the pointer when no position is given.
        wait_for(lambda: len(visible_windows(pid)) == 1, "the pop-up to close")
        xsession.move_pointer(x + 400, y + 300)
        before = visible_windows(pid)
        self.run_step("plugin:menu|popup", rid=ready["popup"], kind="Menu", window=None, at=None)
        opened = wait_for(lambda: visible_windows(pid) - before, "the pop-up at the pointer")
        popup = xsession.window_geometry(max(opened))
        self.assertLess(abs(popup[0] - (x + 400)), 16, popup)
        self.assertLess(abs(popup[1] - (y + 300)), 16, popup)
        subprocess.run(["xdotool", "key", "Escape"], check=True)

        # Select All, the File menu's last item (reached with the Up key): the web view's own
        # editing command selects the focused field's text.
        wait_for(lambda: len(visible_windows(pid)) == 1, "the pop-up to close")
        selections = self.server.count("menus-selected")
        self.open_menu(pid, x + FILE_X, y + 12)
        subprocess.run(["xdotool", "key", "Up", "Return"], check=True)
        whole = [0, len("select me")]
        self.assertEqual(
            self.server.wait_matching("menus-selected", lambda got: got == whole, selections),
            whole, self.server.reports_after("menus-selected", selections))

        # Help, About: a dialog of its own with the item's metadata; the window stays usable.
        wait_for(lambda: len(visible_windows(pid)) == 1, "the pop-up to close")
        menu = self.open_menu(pid, x + HELP_X, y + 12)
        click(menu[0] + 30, menu[1] + ROW // 2)
        dialog = xsession.find_window("About Menu Test", pid=pid)
        xsession.screenshot(artifact("menu_about.png"))
        self.assertTrue(self.run_step("plugin:menu|is_checked", rid=ready["wrap"]),
                        "the page is still answered while the dialog is open")
        xsession.close_window(dialog)
        wait_for(lambda: len(visible_windows(pid)) == 1, "the dialog to close")

        # Help, Exit: the program ends as it does when its last window closes.
        menu = self.open_menu(pid, x + HELP_X, y + 12)
        click(menu[0] + 30, menu[1] + ROW + ROW // 2)
        self.assertEqual(host.process.wait(timeout=60), 0, host.stderr())
        self.assertNotIn("CRITICAL", host.stderr())


if __name__ == "__main__":
    unittest.main()
