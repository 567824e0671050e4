"""The bridge in the real web view: the access check of the production grants, round
trips over both transports, the fallback to post-message, the invoke key, remote
callers and channel thresholds."""

import os
import shutil
import unittest

from harness import HostRun, HostTestCase, PageServer, context_for, temporary_folder, xsession

ACL = "Command {} not allowed by ACL"
# The file name of the web process extension that carries direct calls.
PAGE_CALL_EXTENSION = "libvelmora_page_calls"
# The test plugin's commands; "nope" does not exist.
TEST_COMMANDS = ["echo", "large", "delayed", "channel", "held_requests", "nope"]
# The body limit the hostile page runs under: below its 40 MB body, above its other calls.
BODY_LIMIT = 32 * 1024 * 1024
# How many wrong-key requests the host holds per web view (platform/gtk HeldRequests).
MAX_HELD = 16
# The program built with its front end on a loopback port (tests/e2e/CMakeLists.txt), and the
# folder of the web process extension the test host is told to load.
LOOPBACK = os.environ.get("VELMORA_LOOPBACK_BINARY", "")
LOOPBACK_PORT = int(os.environ.get("VELMORA_LOOPBACK_PORT", "0"))
TEST_EXTENSIONS = os.environ.get("VELMORA_WEB_EXTENSIONS", "")


def grant_test_plugin(local=True, remote_urls=None):
    """A capability granting the test plugin's commands to the main window."""
    capability = {"identifier": "test-plugin", "windows": ["main"], "local": local,
                  "permissions": [{"commands": [f"plugin:velmora-test|{c}"
                                                for c in TEST_COMMANDS]}]}
    if remote_urls:
        capability["remote"] = {"urls": remote_urls}
    return {"capabilities": [capability]}


# The path-independent answers of call-table.html, row by row.
CALL_TABLE = {
    "json": {"ok": True, "value": {"json": {
        "text": "héllo ✓", "list": [1, 2.5, None, True], "nested": {"a": "b"}}}},
    "map": {"ok": True, "value": {"json": {"entries": {"a": 1, "b": [2]}}}},
    "hook": {"ok": True, "value": {"json": {"value": "written by its hook"}}},
    "noPayload": {"ok": True, "value": {"json": {}}},
    "bytes": {"ok": True, "value": {"bytes": [0, 1, 2, 254, 255, 128]}},
    "headers": {"ok": True, "value": {"json": {"with": "headers"}}},
    # The Headers constructor refuses the name before anything is sent.
    "badHeader": {"ok": False, "value": {"json": {}}},
    "delayed": {"ok": True, "value": {"json": "late"}},
    "unknown": {"ok": False, "value": {"json": "Command nope not found"}},
    "notGranted": {"ok": False, "value": {"json": ACL.format("plugin:window|set_title")}},
    "appCommand": {"ok": False, "value": {"json": "Command no_such_command not found"}},
    "badArgs": {"ok": False, "value": {"json": "invalid args `size` for command `large`: "
                                                "invalid type: string \"big\", expected u32"}},
    "nameNeedsEncoding": {"ok": False, "value": {"json": ACL.format(
        "plugin:velmora-test|echo|x y")}},
    "bigBody": {"ok": True, "length": 40011},
    "smallJsonAnswer": {"ok": True, "length": 8191},
    "largeJsonAnswer": {"ok": True, "length": 20000},
    "smallBytesAnswer": {"ok": True, "bytes": 1000, "last": 999 % 256},
    "largeBytesAnswer": {"ok": True, "bytes": 70000, "last": 69999 % 256},
    # The web process extension's function never reaches the page.
    "pageCallHidden": True,
}
# Rows whose payload is bytes: post-message carries it as numbers inside the message's JSON.
BYTES_ROWS = {"bytes", "array"}


def json_of(result):
    return result["value"].get("json")


class BridgeTest(HostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.other = PageServer().__enter__()
        cls.addClassCleanup(cls.other.__exit__, None, None, None)

    def run_page(self, page, report, capabilities=None, env=None, **window):
        """Runs the test host on a page and returns its first report under `report`."""
        value, stderr, _ = self.run_page_seeing_extension(page, report, capabilities, env,
                                                          **window)
        return value, stderr

    def run_page_seeing_extension(self, page, report, capabilities=None, env=None, **window):
        """run_page, and whether the page's web process had loaded the web process extension
        that carries direct calls (without it they take the script world)."""
        context = context_for(self.server, page, **window)
        context.update(capabilities or {})
        count = self.server.count(report) + 1
        with temporary_folder() as data_home, HostRun(context, data_home, env=env) as host:
            value = self.server.wait_report(report, count=count)
            loaded = host.helper_maps_library(PAGE_CALL_EXTENSION)
            self.assertEqual(host.close(), 0, host.stderr())
            return value, host.stderr(), loaded

    def test_production_grants_refuse_every_plugin_command(self):
        seen, _ = self.run_page("acl.html", "acl")
        self.assertEqual(seen["setTitle"], {"ok": False, "value": {
            "json": ACL.format("plugin:window|set_title")}})
        self.assertEqual(seen["trayNew"], {"ok": False, "value": {
            "json": ACL.format("plugin:tray|new")}})
        self.assertEqual(json_of(seen["echo"]), ACL.format("plugin:velmora-test|echo"))
        self.assertEqual(seen["appCommand"], {"ok": False, "value": {
            "json": "Command no_such_command not found"}})

    def check_echo_report(self, seen):
        self.assertEqual(seen["json"], {"ok": True, "value": {"json": {
            "text": "héllo ✓", "list": [1, 2.5, None, True], "nested": {"a": "b"}}}})
        self.assertEqual(seen["bytes"]["ok"], True)
        self.assertEqual(seen["delayed"], {"ok": True, "value": {"json": "late"}})
        self.assertEqual(seen["unknown"], {"ok": False, "value": {"json": "Command nope not found"}})
        self.assertFalse(seen["badArgs"]["ok"])
        self.assertTrue(json_of(seen["badArgs"]).startswith(
            "invalid args `size` for command `large`: invalid type"), seen["badArgs"])

    def test_granted_calls_round_trip_json_and_bytes_over_the_custom_protocol(self):
        seen, _ = self.run_page("echo.html", "echo", grant_test_plugin())
        self.check_echo_report(seen)
        self.assertEqual(seen["bytes"]["value"], {"bytes": [0, 1, 2, 254, 255, 128]})
        # An array is sent unchanged, and fetch sends an array as its text.
        self.assertEqual(seen["array"], {"ok": True, "value": {"bytes": list(b"1,2,256")}})
        self.assertEqual(seen["warnings"], [])

    def test_a_failing_custom_protocol_switches_to_post_message_once(self):
        seen, _ = self.run_page("echo.html?csp", "echo", grant_test_plugin())
        self.check_echo_report(seen)
        # Over post-message raw bytes travel as an array of numbers.
        self.assertEqual(seen["bytes"]["value"], {"json": [0, 1, 2, 254, 255, 128]})
        # An array is sent unchanged, inside the message's JSON.
        self.assertEqual(seen["array"], {"ok": True, "value": {"json": [1, 2, 256]}})
        fallbacks = [w for w in seen["warnings"] if "IPC custom protocol failed" in w]
        self.assertEqual(len(fallbacks), 1, seen["warnings"])

    def test_a_page_that_wraps_fetch_and_json_sees_nothing_of_the_calls(self):
        for page in ("meddling.html", "meddling.html?csp"):
            with self.subTest(page=page):
                seen, _ = self.run_page(page, "meddling", grant_test_plugin())
                self.assertEqual(seen["echo"], {"ok": True, "value": {"json": {
                    "from": "a meddling page"}}})
                self.assertEqual(seen["seen"], [])

    def test_a_wrong_invoke_key_gets_no_answer(self):
        seen, stderr = self.run_page("invoke-key.html", "invoke-key", grant_test_plugin())
        self.assertEqual(seen["fetch"], "pending")
        self.assertEqual(seen["postMessage"], "pending")
        self.assertEqual(seen["genuine"], {"ok": True, "value": {"json": {"still": "works"}}})
        mismatches = [line for line in stderr.splitlines() if "invoke key" in line]
        # One line each, unless the second came within a second of the first: the lines
        # are limited to one a second.
        self.assertIn(len(mismatches), (1, 2), stderr)
        self.assertNotIn("not-the-key-of-this-run", stderr)

    def test_a_hostile_page_is_refused_while_an_ordinary_call_is_answered(self):
        seen, stderr = self.run_page("hostile.html", "hostile",
                                     dict(grant_test_plugin(), maxBodyBytes=BODY_LIMIT,
                                          directCalls=False))
        self.assertEqual(seen["ordinary"], {"ok": True, "value": {"json": {"still": "works"}}})
        # The key is compared before the body is read: a wrong key gets no answer at all,
        # whatever the body; this run's key gets the limit's refusal.
        self.assertEqual(seen["oversized"], "pending")
        self.assertEqual(seen["oversizedWithKey"], {"ok": False, "value": {
            "json": f"request body exceeds the limit of {BODY_LIMIT} bytes"}})
        self.assertEqual(seen["message"], [f"message exceeds the limit of {BODY_LIMIT} bytes"])
        self.assertEqual(seen["manyKeys"], "pending")
        self.assertNotIn("not-the-key-of-this-run", stderr)

    def test_a_keyless_frame_of_another_origin_is_refused_from_its_headers(self):
        # Both of the frame's bodies are past the limit: had the host read either, it would
        # have answered with the limit's refusal. The page's own calls go on meanwhile.
        page = (f"keyless-host.html?frame={self.other.page_url('keyless-frame.html')}"
                f"&size={BODY_LIMIT}")
        seen, _ = self.run_page(page, "keyless", dict(grant_test_plugin(), maxBodyBytes=BODY_LIMIT,
                                                      directCalls=False))
        self.assertEqual(seen["frame"], {
            "keyless": {"status": 500, "text": "missing Corvane-Invoke-Key header"},
            "wrongKey": "pending"})
        self.assertGreater(seen["pingsWhileFramePosted"], 0, seen)
        self.assertEqual(seen["held"], {"ok": True, "value": {"json": 1}})

    def test_abandoned_wrong_key_requests_stay_bounded_and_go_with_their_document(self):
        context = context_for(self.server, "abandoned.html")
        context.update(grant_test_plugin())
        count = len(self.server.reports.get("abandoned", [])) + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("abandoned", timeout=240, count=count)
            reloaded = self.server.wait_report("abandoned-reloaded", count=count)
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertEqual(seen["held"], MAX_HELD, seen)
        self.assertEqual(seen["settled"], 2000 - MAX_HELD, seen)
        self.assertEqual(seen["genuine"], {"ok": True, "value": {"json": {"still": "works"}}})
        self.assertEqual(reloaded, {"held": 0})

    def test_a_page_on_another_port_of_the_same_host_is_remote(self):
        page = f"{self.other.page_url('remote.html')}?report={self.server.origin}"
        count = self.server.count("remote") + 1
        context = context_for(self.server, page)
        context.update(grant_test_plugin(local=True))
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("remote", count=count)
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertEqual(seen, {"ok": False, "value": {
            "json": ACL.format("plugin:velmora-test|echo")}})

    def test_calls_made_while_the_page_leaves_are_checked_as_the_leaving_pages(self):
        # An ungranted page starts loading a granted one, which the server holds back, and
        # keeps calling meanwhile: each call names the document that made it, so all are
        # refused. Five results that arrive after the held load was asked for come from calls
        # made while it loads.
        page = f"{self.other.page_url('leaving.html')}?server={self.server.origin}"
        context = context_for(self.server, page)
        context.update(grant_test_plugin(local=True))
        first = self.server.count("leaving")
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            self.server.wait_request("/next/arrived", timeout=120)
            seen = self.server.count("leaving")
            self.server.wait_report("leaving", count=seen + 5, timeout=120)
            self.server.push("arrived", "here")
            self.assertEqual(host.close(), 0, host.stderr())
        refused = {"ok": False, "value": {"json": ACL.format("plugin:velmora-test|echo")}}
        results = [each["result"] for each in self.server.reports_after("leaving", first)]
        self.assertEqual(results, [refused] * len(results))

    def test_a_remote_grant_admits_the_page_it_names(self):
        page = f"{self.other.page_url('remote.html')}?report={self.server.origin}"
        count = self.server.count("remote") + 1
        context = context_for(self.server, page)
        context.update(grant_test_plugin(local=False, remote_urls=[f"{self.other.origin}/*"]))
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("remote", count=count)
            self.assertEqual(host.close(), 0, host.stderr())
        self.assertEqual(seen, {"ok": True, "value": {"json": {"from": self.other.origin}}})

    def test_the_call_table_answers_alike_on_every_path(self):
        grants = grant_test_plugin()
        runs = {}

        def run(name, page, capabilities, without_extension=False):
            with temporary_folder() as no_extensions:
                env = {"VELMORA_WEB_EXTENSIONS": no_extensions} if without_extension else None
                seen, _, loaded = self.run_page_seeing_extension(page, "call-table", capabilities,
                                                                 env)
            runs[name] = loaded
            return seen

        direct = run("direct", "call-table.html", grants)
        # Without the web process extension direct calls go through the bridge's script world.
        world = run("script world", "call-table.html", grants, without_extension=True)
        custom = run("custom protocol", "call-table.html", dict(grants, directCalls=False))
        # With the custom protocol blocked, calls go as whole post-messages: answered in the
        # extension's replies (bytes beside them), in the script world's replies (bytes by a
        # callback script), or, with no replies at all, by callback scripts.
        posted = run("post-message", "call-table.html?csp", grants)
        posted_world = run("post-message, script world", "call-table.html?csp", grants,
                           without_extension=True)
        posted_plain = run("post-message without replies", "call-table.html?csp",
                           dict(grants, directCalls=False))
        # The runs meant for the extension had it loaded and the others not, so each took the
        # way it names (a failed load would fall back to the script world unseen).
        self.assertEqual({name: runs[name] for name in ("direct", "script world", "post-message",
                                                        "post-message, script world")},
                         {"direct": True, "script world": False, "post-message": True,
                          "post-message, script world": False})
        for row, expected in CALL_TABLE.items():
            with self.subTest(row=row):
                self.assertEqual(direct[row], expected)
        self.assertEqual(direct["order"], ["fast", "middle", "slow"])
        # The host offered the direct path to the first two pages only; the extension's function
        # was taken by the bridge before the page could see it.
        self.assertEqual((direct.pop("directOffered"), world.pop("directOffered"),
                          custom.pop("directOffered")), (True, True, False))
        self.assertEqual(direct, world)
        self.assertEqual(direct, custom)
        # Over post-message a bytes payload travels inside the message's JSON, so those rows
        # differ; answers of bytes arrive as an ArrayBuffer on every path.
        for name, seen in (("post-message", posted), ("post-message, script world", posted_world),
                           ("post-message without replies", posted_plain)):
            for row in set(direct) - BYTES_ROWS - {"badHeader", "directOffered"}:
                with self.subTest(row=row, path=name):
                    self.assertEqual(seen[row], direct[row])

    def test_channel_messages_on_both_sides_of_the_threshold_arrive_in_order(self):
        seen, _ = self.run_page("channel.html", "channel", grant_test_plugin())
        self.assertEqual(seen["answer"], {"ok": True, "value": {"json": None}})
        self.assertEqual(seen["received"], [
            {"index": 0, "length": 8191}, {"index": 1, "length": 8192},
            {"index": 2, "length": 10}, {"index": 3, "length": 20000}])


@unittest.skipUnless(LOOPBACK and TEST_EXTENSIONS,
                     "VELMORA_LOOPBACK_BINARY and VELMORA_WEB_EXTENSIONS name the program and "
                     "the extension's build folder")
class ProgramExtensionTest(unittest.TestCase):
    def test_the_program_loads_the_extension_beside_it_and_none_the_environment_names(self):
        # The environment names a folder with another module in it: the program must not load
        # it, and must still find its own extension where the build tree keeps it.
        intruder = "libvelmora_intruder"
        with xsession.VirtualDisplay(window_manager=True), \
                PageServer(port=LOOPBACK_PORT) as server, temporary_folder() as data_home, \
                temporary_folder() as elsewhere:
            shutil.copy(os.path.join(TEST_EXTENSIONS, PAGE_CALL_EXTENSION + ".so"),
                        os.path.join(elsewhere, intruder + ".so"))
            with HostRun(None, data_home, program=LOOPBACK,
                         env={"VELMORA_WEB_EXTENSIONS": elsewhere}) as program:
                server.wait_report("production")
                loaded = {name: program.helper_maps_library(name)
                          for name in (PAGE_CALL_EXTENSION, intruder)}
                self.assertEqual(program.close(), 0, program.stderr())
        self.assertEqual(loaded, {PAGE_CALL_EXTENSION: True, intruder: False})


if __name__ == "__main__":
    unittest.main()
