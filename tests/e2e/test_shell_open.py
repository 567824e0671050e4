"""Opening addresses with the desktop's handler: under a home whose default handler for web
links is a recording script, a granted open call and a click on a link meant for a new tab
each reach the script with the address; without grants, as the program ships, the call is
refused and the click does nothing."""

import json
import os
import subprocess
import time
import unittest

from harness import (TEST_HOST, HostRun, HostTestCase, context_for, process_table,
                     temporary_folder, xsession)

RECORDER = """#!/bin/sh
printf '%s\\n' "$1" >> "$(dirname "$0")/opened.txt"
"""

GRANTS = {"capabilities": [{
    "identifier": "shell-open", "windows": ["main"], "local": True,
    "permissions": ["shell:allow-open"]}]}

# The link's href as written; the page resolves it to LINK before the script reads it, so it
# passes the default pattern that refuses the text as written (capitals, no path).
LINK_HREF = "HTTPS://a"
LINK = "https://a/"
DIRECT = "https://velmora.example/direct?q=a%20b&x=$(id)"
WITH_GIO = "https://velmora.example/with-gio"

DISABLED_WARNING = ("open() command called but the plugin configuration denies calls from "
                    "JavaScript; set `corvane.conf.json > plugins > shell > open` to true or a "
                    "validation regex string")

VALIDATION = ("Scoped command argument at position 0 was found, but failed regex validation "
              r"^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+")


def install_recorder(home):
    """Makes a recording script the default handler for http and https links in `home` (the
    host's data and configuration folders); it notes each address it is given in
    home/opened.txt, which this returns."""
    recorder = os.path.join(home, "recorder.sh")
    with open(recorder, "w") as file:
        file.write(RECORDER)
    os.chmod(recorder, 0o755)
    applications = os.path.join(home, "applications")
    os.makedirs(applications)
    with open(os.path.join(applications, "velmora-recorder.desktop"), "w") as file:
        file.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                   f"Exec={recorder} %u\n"
                   "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    with open(os.path.join(home, ".config", "mimeapps.list"), "w") as file:
        file.write("[Default Applications]\n"
                   "x-scheme-handler/http=velmora-recorder.desktop\n"
                   "x-scheme-handler/https=velmora-recorder.desktop\n")
    return os.path.join(home, "opened.txt")


def recorded(opened):
    if not os.path.exists(opened):
        return []
    with open(opened) as file:
        return file.read().splitlines()


def wait_recorded(opened, address, timeout=60.0):
    """Waits until the recording script was given `address`; False if not in time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if address in recorded(opened):
            return True
        time.sleep(0.1)
    return False


def zombie_children(pid):
    """The ids of the process's children that ended and were never reaped."""
    return [child for child, state, parent in process_table() if state == "Z" and parent == pid]


def wait_no_zombies(pid, timeout=60.0):
    """Waits until the process has no unreaped children; returns those left at the end."""
    deadline = time.monotonic() + timeout
    while zombie_children(pid) and time.monotonic() < deadline:
        time.sleep(0.1)
    return zombie_children(pid)


def wait_warnings(host, count, timeout=60.0):
    """Waits until the host has warned `count` times that open is switched off."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        lines = host.stderr().splitlines()
        if sum(line.startswith(DISABLED_WARNING) for line in lines) >= count:
            return True
        time.sleep(0.1)
    return False


def ok(value):
    return {"ok": True, "value": {"json": value}}


def refused(text):
    return {"ok": False, "value": {"json": text}}


class ShellOpenTest(HostTestCase):
    def run_page(self, home, queue, grants, **settings):
        page = f"shell-open.html?queue={queue}&href={LINK_HREF}"
        context = context_for(self.server, page)
        context.update(grants)
        if settings:
            context["plugins"] = {"shell": settings}
        return HostRun(context, home, home=home)

    def call(self, queue, args, index):
        """Has the page call open with `args` and returns its answer."""
        self.server.push(queue, {"command": "plugin:shell|open", "args": args})
        answer = self.server.wait_matching(queue, lambda value: value["index"] == index)
        self.assertIsNotNone(answer, f"no answer to call {index}")
        return answer["result"]

    def click_link(self, host, queue):
        """Clicks the image inside the page's link and returns what the page saw of it."""
        after = self.server.count(queue + "-click")
        x, y, _, _ = xsession.window_geometry(host.window)
        subprocess.run(["xdotool", "mousemove", str(x + 52), str(y + 52), "click", "1"],
                       check=True)
        seen = self.server.wait_matching(queue + "-click", lambda value: True, after=after)
        self.assertIsNotNone(seen, "the click did not reach the page")
        return seen

    def test_a_granted_call_and_a_new_tab_link_reach_the_default_handler(self):
        queue = "granted"
        ready = self.server.count(queue + "-ready")
        with temporary_folder() as home:
            opened = install_recorder(home)
            with self.run_page(home, queue, GRANTS) as host:
                page = self.server.wait_report(queue + "-ready", count=ready + 1)
                self.assertEqual(self.call(queue, {"path": DIRECT}, 0), ok(None))
                self.assertTrue(wait_recorded(opened, DIRECT), host.stderr())

                seen = self.click_link(host, queue)
                self.assertTrue(seen["prevented"])
                self.assertTrue(wait_recorded(opened, LINK), host.stderr())

                # A program of the table, found on PATH and run without a shell.
                self.assertEqual(self.call(queue, {"path": WITH_GIO, "with": "GIO"}, 1), ok(None))
                self.assertTrue(wait_recorded(opened, WITH_GIO), host.stderr())

                self.assertEqual(self.call(queue, {"path": "mailto:a"}, 2), refused(VALIDATION))
                self.assertEqual(self.call(queue, {"path": DIRECT, "with": "edge"}, 3),
                                 refused("invalid args `with` for command `open`: "
                                         "unknown program edge"))
                self.assertEqual(self.call(queue, {"path": LINK_HREF}, 4), refused(VALIDATION))
                # The page is the one that loaded: the link did not take it anywhere.
                self.assertEqual(seen["url"], page["url"])
                self.assertEqual(self.server.count(queue + "-ready"), ready + 1)
                self.assertEqual(wait_no_zombies(host.process.pid), [])
                self.assertEqual(host.close(), 0, host.stderr())
            self.assertEqual(sorted(recorded(opened)), sorted([DIRECT, LINK, WITH_GIO]))

    def test_as_shipped_open_is_refused_and_a_new_tab_link_does_nothing(self):
        queue = "shipped"
        ready = self.server.count(queue + "-ready")
        with temporary_folder() as home:
            opened = install_recorder(home)
            with self.run_page(home, queue, {}) as host:
                page = self.server.wait_report(queue + "-ready", count=ready + 1)
                seen = self.click_link(host, queue)
                self.assertTrue(seen["prevented"])
                self.assertEqual(self.call(queue, {"path": DIRECT}, 0),
                                 refused("Command plugin:shell|open not allowed by ACL"))
                self.assertEqual(seen["url"], page["url"])
                self.assertEqual(self.server.count(queue + "-ready"), ready + 1)
                self.assertEqual(host.close(), 0, host.stderr())
            self.assertEqual(recorded(opened), [])


    def test_the_shell_settings_decide_what_opens(self):
        switched_off = ("Scoped command argument at position 0 was found, but failed regex "
                        "validation corvane^")
        custom = ("Scoped command argument at position 0 was found, but failed regex "
                  "validation ^https://a/$")
        for queue, setting, link_opens, direct_answer in [
                ("off", False, False, refused(switched_off)),
                ("custom", "https://a/", True, refused(custom))]:
            with self.subTest(open=setting), temporary_folder() as home:
                opened = install_recorder(home)
                ready = self.server.count(queue + "-ready")
                with self.run_page(home, queue, GRANTS, open=setting) as host:
                    self.server.wait_report(queue + "-ready", count=ready + 1)
                    self.assertEqual(self.call(queue, {"path": DIRECT}, 0), direct_answer)
                    self.assertTrue(self.click_link(host, queue)["prevented"])
                    if link_opens:
                        self.assertTrue(wait_recorded(opened, LINK), host.stderr())
                    else:
                        # Both the call and the click reached the host and were refused.
                        self.assertTrue(wait_warnings(host, 2), host.stderr())
                    self.assertEqual(host.close(), 0, host.stderr())
                self.assertEqual(recorded(opened), [LINK] if link_opens else [])

    def test_a_pattern_that_does_not_compile_stops_the_start(self):
        with temporary_folder() as home:
            context_path = os.path.join(home, "context.json")
            with open(context_path, "w") as file:
                json.dump({"plugins": {"shell": {"open": "(x"}}}, file)
            run = subprocess.run([TEST_HOST, context_path], capture_output=True, text=True,
                                 timeout=120, env=dict(os.environ, XDG_DATA_HOME=home))
        self.assertEqual(run.returncode, 101, run.stderr)
        self.assertIn("error while running corvane application: invalid regex ^(x$: "
                      "missing closing parenthesis at offset 4", run.stderr)


if __name__ == "__main__":
    unittest.main()
