"""The Windows test host (win32_test_host.cpp) under wine with the runtime double, with grants
from a test context: the test acts as the page through the double's command file and checks what
the host gave the runtime back, byte for byte: the ipc scheme's answers (status, reason,
headers, body) and the scripts it ran in the page (post-message answers, channel messages,
events).

VELMORA_TEST_HOST names the test host; see double_run.py for the rest."""

import json
import os
import re
import subprocess
import unittest

from double_run import STEP_TIMEOUT, DoubleRunTest, keep_screenshot, windows_path, xdotool

TEST_COMMANDS = ["echo", "large", "channel", "delayed", "emit_burst"]
GRANTS = {"capabilities": [{
    "identifier": "bridge", "windows": ["main"], "local": True,
    "permissions": ["core:event:default",
                    {"commands": [f"plugin:velmora-test|{c}" for c in TEST_COMMANDS]}]}]}
ANSWER_HEADERS = ["Access-Control-Allow-Origin: *",
                  "Access-Control-Expose-Headers: Corvane-Response"]
RUN_CALLBACK = re.compile(r"window\.__CORVANE_INTERNALS__\.runCallback\((\d+), (.*?)\)(?:;|\n)")
GUARD = re.compile(r"internals\.isDocument\('([0-9a-f]{32})'\)")
ADOPT = re.compile(r"adoptDocument\('([0-9a-f]{32})'\)")


DISPATCH = re.compile(r"const fn = window\['__internal_unstable_listeners_function_id__'\];"
                      r" fn && fn\(\{event: '([^']*)', payload: (.*?)\}, (\[[0-9,]*\])\) \}\)\(\)")


class BridgeDoubleTest(DoubleRunTest):
    """The test host with `context` (grants and the like) as its test context."""
    context = GRANTS

    def program_arguments(self):
        path = os.path.join(self.folder.name, "context.json")
        with open(path, "w", encoding="utf-8") as file:
            json.dump(self.context, file)
        return [os.environ["VELMORA_TEST_HOST"], windows_path(path)]

    def start_page(self):
        """Waits for the loaded front end; keeps its origin, invoke key and document token."""
        url = self.front_end_loaded()
        self.origin = re.match(r"^https://[^/]+", url).group(0)
        self.key = self.invoke_key()
        self.wait_for(lambda l: l[0] == "execute" and ADOPT.search(l[1]), "the document's token")
        self.token = ADOPT.search(self.executed()[-1]).group(1)

    def send_ipc(self, name, command, body, callback=11, error=12):
        """Posts `body` (JSON) to the ipc scheme for `command`, as request `name`."""
        headers = "\n".join([
            "Content-Type: application/json", f"Corvane-Callback: {callback}",
            f"Corvane-Error: {error}", f"Corvane-Invoke-Key: {self.key}", f"Origin: {self.origin}"])
        path = command.replace(":", "%3A").replace("|", "%7C")
        self.command("request", name, "POST", f"http://ipc.localhost/{path}", headers, body)

    def answer(self, name):
        """The answer to request `name` as the double recorded it: status, reason, header lines,
        body."""
        answer = self.wait_for(lambda l: l[:2] == ["response", name], f"the answer to {name}")
        return answer[2], answer[3], answer[4].split("\r\n"), answer[5]

    def ipc(self, name, command, body):
        self.send_ipc(name, command, body)
        return self.answer(name)

    def post(self, command, payload, callback, error):
        """Sends the call as the page's post-message transport does."""
        self.command("message", json.dumps({
            "cmd": command, "callback": callback, "error": error, "payload": payload,
            "__CORVANE_INVOKE_KEY__": self.key}, separators=(",", ":")))

    def executed(self):
        return [l[1] for l in self.lines() if l[0] == "execute"]

    def callbacks(self):
        """Every (callback id, value text) the host's scripts ran in the page, in order; each
        of those scripts guarded by the current document's token."""
        calls = []
        for script in self.executed():
            found = RUN_CALLBACK.findall(script)
            if found:
                self.assertEqual(GUARD.search(script).group(1), self.token, script[:200])
            calls += [(int(callback), value) for callback, value in found]
        return calls

    def wait_for_callback(self, callback):
        self.wait_for(lambda l: l[0] == "execute" and
                      f".runCallback({callback}, " in l[1], f"callback {callback}")
        return [value for number, value in self.callbacks() if number == callback]


class RuntimeBridgeTest(BridgeDoubleTest):
    def test_calls_over_both_transports_are_answered_byte_for_byte(self):
        self.start_page()
        # (transport, command, arguments, what the page gets): JSON and bytes, over the ipc scheme
        # and over post-message.
        status, reason, headers, body = self.ipc("json", "plugin:velmora-test|echo",
                                                 '{"text":"h\u00e9llo \u2713","list":[1,2.5,null]}')
        self.assertEqual((status, reason), ("200", "OK"))
        self.assertEqual(headers, ANSWER_HEADERS + ["Corvane-Response: ok",
                                                    "Content-Type: application/json"])
        self.assertEqual(body, '{"text":"h\u00e9llo \u2713","list":[1,2.5,null]}')

        # Bytes 0..15, the tab, line feed and carriage return among them.
        status, reason, headers, body = self.ipc("bytes", "plugin:velmora-test|large",
                                                 '{"size":16,"kind":"bytes"}')
        self.assertEqual((status, reason), ("200", "OK"))
        self.assertEqual(headers, ANSWER_HEADERS + ["Corvane-Response: ok",
                                                    "Content-Type: application/octet-stream"])
        self.assertEqual(body, "".join(chr(i) for i in range(16)))

        status, reason, headers, body = self.ipc("refused", "plugin:velmora-test|nope", "{}")
        self.assertEqual((status, reason), ("200", "OK"))
        self.assertIn("Corvane-Response: error", headers)
        self.assertEqual(body, '"Command plugin:velmora-test|nope not allowed by ACL"')

        self.post("plugin:velmora-test|echo", {"b": [2, "\u00e9"]}, 21, 22)
        self.assertEqual(self.wait_for_callback(21), ['{"b":[2,"\u00e9"]}'])
        self.post("plugin:velmora-test|large", {"size": 4, "kind": "bytes"}, 23, 24)
        self.assertEqual(self.wait_for_callback(23), ["new Uint8Array([0,1,2,3]).buffer"])
        self.post("plugin:velmora-test|nope", {}, 25, 26)
        self.assertEqual(self.wait_for_callback(26),
                         ['"Command plugin:velmora-test|nope not allowed by ACL"'])

    def test_a_channel_and_events_both_ways(self):
        self.start_page()
        # The channel's messages in order, then its end, then the call's answer.
        self.post("plugin:velmora-test|channel",
                  {"channel": "__CHANNEL__:40", "sizes": [10, 20]}, 31, 32)
        self.wait_for_callback(31)
        self.assertEqual(self.callbacks(), [
            (40, '{ message: "mmmmmmmm", index: 0 }'),
            (40, '{ message: "mmmmmmmmmmmmmmmmmm", index: 1 }'),
            (40, "{ end: true, index: 2 }"),
            (31, "null"),
        ])

        # The page listens; its own emission and the host's reach its listener.
        self.post("plugin:event|listen",
                  {"event": "ping", "target": {"kind": "Any"}, "handler": 43}, 41, 42)
        [listener] = self.wait_for_callback(41)
        self.assertTrue(any("handlerId: 43 }" in s and "const name = 'ping';" in s
                            for s in self.executed()), "the listen script ran in the page")
        self.post("plugin:event|emit", {"event": "ping", "payload": {"n": 1}}, 51, 52)
        self.wait_for_callback(51)
        self.post("plugin:velmora-test|emit_burst", {"event": "ping", "count": 2}, 61, 62)
        self.wait_for_callback(61)
        dispatched = [found for script in self.executed() for found in DISPATCH.findall(script)]
        ids = f"[{listener}]"
        self.assertEqual(dispatched, [("ping", '{"n":1}', ids), ("ping", "0", ids),
                                      ("ping", "1", ids)])
        self.assertEqual(self.close_window(), 0, self.errors())


    def test_a_failed_page_process_answers_the_calls_it_left_waiting(self):
        self.start_page()
        old_token = self.token
        self.send_ipc("held", "plugin:velmora-test|delayed", '{"ms":3000,"value":1}')
        self.post("plugin:velmora-test|delayed", {"ms": 3000, "value": 2}, 81, 82)
        self.wait_for(lambda l: l == ["done", "message"], "the calls in flight")
        self.command("process-failed", "1", "3")
        status, reason, headers, body = self.answer("held")
        self.assertEqual((status, reason, body),
                         ("503", "Service Unavailable", "the web process crashed"))
        self.assertIn("Access-Control-Allow-Origin: *", headers)
        self.assertIn("the web process crashed; the page is loaded again", self.errors())

        # The page loads again as a new document, which calls and is answered.
        self.wait_for(lambda l: l == ["reload"], "the page loaded again")
        self.wait_for(lambda l: l[0] == "execute" and ADOPT.search(l[1])
                      and ADOPT.search(l[1]).group(1) != old_token, "the new document's token")
        self.token = ADOPT.search(self.executed()[-1]).group(1)
        # Started after the old calls with the same delay, so answered after theirs.
        status, _, _, body = self.ipc("later", "plugin:velmora-test|delayed",
                                      '{"ms":3000,"value":3}')
        self.assertEqual((status, body), ("200", "3"))
        # The old calls' own answers reached no one: the request was answered once, and a
        # script for the old document's callback, if run at all, is its document's alone.
        self.assertEqual(sum(1 for l in self.lines() if l[:2] == ["response", "held"]), 1)
        for script in self.executed():
            if ".runCallback(81, " in script:
                self.assertEqual(GUARD.search(script).group(1), old_token)


# Two windows on one browser environment (one profile folder), with the test plugin granted.
TWO_WINDOWS = {
    "windows": [{"label": "main", "title": "Velmora"}, {"label": "second", "title": "Second"}],
    "capabilities": [{**GRANTS["capabilities"][0], "windows": ["*"]}],
}


class RuntimeBrowserExitTest(BridgeDoubleTest):
    context = TWO_WINDOWS

    def test_a_failed_browser_process_answers_every_waiting_call_and_says_why(self):
        navigate = self.wait_for(lambda l: l[0] == "navigate", "first navigation", 240)
        self.wait_until(lambda: self.lines().count(["navigation-completed", navigate[1]]) == 2,
                        "both web views loaded")
        self.origin = re.match(r"^https://[^/]+", navigate[1]).group(0)
        self.key = self.invoke_key()
        self.send_ipc("held", "plugin:velmora-test|delayed", '{"ms":3000,"value":1}')
        self.wait_for(lambda l: l == ["done", "request"], "the call in flight")

        self.command("process-failed", "0", "1")
        status, reason, _, body = self.answer("held")
        self.assertEqual((status, reason, body),
                         ("503", "Service Unavailable", "the web view's browser process exited"))
        # Both web views let go of the runtime; neither loads its page again.
        self.wait_until(lambda: self.count("close") == 2, "both web views closed")
        self.assertEqual(self.count("reload", "navigate-to-string"), 0)
        self.assertIn("the web view's browser process exited; its pages are not loaded again",
                      self.errors())
        self.assertIsNone(self.program.poll(), "the windows stay, saying why")
        # The second window is the one on top.
        [window] = self.windows_named("Second")
        self.assertGreater(os.path.getsize(keep_screenshot(window, "runtime_browser_exited")), 0)
        self.assertEqual(self.close_window("Second", "Velmora"), 0, self.errors())


MENU_COMMANDS = ["new", "set_as_window_menu", "popup"]
MENU_GRANTS = {"capabilities": [{
    "identifier": "menus", "windows": ["main"], "local": True,
    "permissions": [{"commands": [f"plugin:menu|{c}" for c in MENU_COMMANDS]}]}]}
def visible_windows():
    return xdotool("search", "--onlyvisible", "--name", "").stdout.split()


# The channels of the page's menu items.
GREET, POP, AGAIN = 70, 71, 72
VK_F6, VK_A = 0x75, 0x41
# A key press's lParam: repeat count 1, the key's scan code.
F6_LPARAM, A_LPARAM = 0x00400001, 0x001E0001


class RuntimeMenuTest(BridgeDoubleTest):
    context = MENU_GRANTS

    def menu_call(self, callback, command, args):
        """A menu command over post-message; its answer's value (JSON)."""
        self.post(f"plugin:menu|{command}", args, callback, callback + 1)
        self.wait_for(lambda l: l[0] == "execute" and (f".runCallback({callback}, " in l[1] or
                                                       f".runCallback({callback + 1}, " in l[1]),
                      f"the answer to {command}")
        answers = dict(self.callbacks())
        self.assertIn(callback, answers, f"{command} failed: {answers.get(callback + 1)}")
        return json.loads(answers[callback])

    def activations(self):
        return [(channel, value) for channel, value in self.callbacks()
                if channel in (GREET, POP, AGAIN)]

    def wait_for_activations(self, count, what):
        self.wait_for(lambda l: len(self.activations()) >= count, what)
        return self.activations()

    def build_menus(self):
        """The page's window menu ("File" with "Greet", Ctrl+G, and "Again", F6) and a pop-up
        ("Pop"), each item with its channel; the pop-up's resource id."""
        self.start_page()
        menu, _ = self.menu_call(100, "new", {"kind": "Menu", "options": {"items": [
            {"id": "file", "text": "&File", "items": [
                {"id": "greet", "text": "&Greet", "accelerator": "Ctrl+G",
                 "handler": f"__CHANNEL__:{GREET}"},
                {"id": "again", "text": "&Again", "accelerator": "F6",
                 "handler": f"__CHANNEL__:{AGAIN}"}]}]}})
        popup, _ = self.menu_call(102, "new", {"kind": "Menu", "options": {"items": [
            {"id": "pop", "text": "Pop", "handler": f"__CHANNEL__:{POP}"}]}})
        self.menu_call(104, "set_as_window_menu", {"rid": menu, "window": None})
        return popup

    def test_menu_items_chosen_by_command_accelerator_and_pop_up_reach_the_page(self):
        popup = self.build_menus()

        # The item chosen as a click chooses it: its WM_COMMAND ("Greet" is the bar's first
        # item with a command, 1).
        chosen = subprocess.run([os.environ["VELMORA_WINE_RUN"], os.environ["VELMORA_MENU_COMMAND"],
                                 "Velmora", "1"], capture_output=True, text=True,
                                timeout=STEP_TIMEOUT)
        self.assertEqual(chosen.returncode, 0, chosen.stderr)
        self.wait_for_activations(1, "the chosen item's activation")
        # Its accelerator, pressed on the window.
        [window] = self.windows_named("Velmora")
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--clearmodifiers", "ctrl+g")
        self.wait_for_activations(2, "the accelerator's activation")
        # The pop-up's item, chosen with the keyboard while the pop-up is open. The pop-up
        # holds the loop in the system's menu loop until it closes: its call is answered then.
        shown = len(visible_windows())
        self.post("plugin:menu|popup", {"rid": popup, "kind": "Menu", "window": None}, 106, 107)
        self.wait_until(lambda: len(visible_windows()) > shown, "the pop-up shown")
        xdotool("key", "Down", "Return")
        self.assertEqual(self.wait_for_callback(106), ["null"])
        self.assertEqual(self.wait_for_activations(3, "the pop-up item's activation"), [
            (GREET, '{ message: "greet", index: 0 }'),
            (GREET, '{ message: "greet", index: 1 }'),
            (POP, '{ message: "pop", index: 0 }'),
        ])
        self.assertEqual(self.close_window(), 0, self.errors())

    def test_key_presses_in_the_web_view_reach_the_menu_accelerators(self):
        self.build_menus()
        # (key event kind, virtual key, lParam, handled by the host): the runtime offers every
        # key press in the web view to the host before the page sees it.
        presses = [
            ("0", VK_F6, F6_LPARAM, "1"),  # F6 is "Again"'s accelerator: it becomes its command
            ("1", VK_F6, F6_LPARAM, "0"),  # its release is the page's
            ("0", VK_A, A_LPARAM, "0"),  # a key no item has is the page's
            ("0", VK_F6, F6_LPARAM, "1"),  # and F6 again, once more the item's
        ]
        for kind, key, lparam, handled in presses:
            before = self.count("key")
            self.command("key", kind, str(key), str(lparam))
            self.wait_until(lambda: self.count("key") > before, "the key's answer")
            self.assertEqual([l for l in self.lines() if l[0] == "key"][-1],
                             ["key", str(key), handled], (kind, key))
        self.assertEqual(self.wait_for_activations(2, "the accelerator's activations"), [
            (AGAIN, '{ message: "again", index: 0 }'),
            (AGAIN, '{ message: "again", index: 1 }'),
        ])


if __name__ == "__main__":
    unittest.main()
