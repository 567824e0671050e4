"""velmora.exe under wine with the runtime double (tests/win32/runtime_double) in the place of the
web view runtime: the program hosts its web view through the runtime's interfaces, and the double
writes down every call the host makes while the test acts as the page through its command file.

VELMORA_EXE names the program, VELMORA_WINE_RUN the script that runs it under wine and
VELMORA_RUNTIME_DOUBLE the folder laid out like a runtime's. Needs DISPLAY (the Windows step
provides one) for the window, and xdotool to close it."""

import contextlib
import os
import re
import subprocess
import unittest
import uuid

from double_run import INVOKE_KEY, DoubleRunTest, keep_screenshot

BROWSER_ARGUMENTS = ("--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
                     " --autoplay-policy=no-user-gesture-required")
MAIN_FRAME_ONLY = "if (window === window.top) (function () {\n"
REFUSED = "Command plugin:window|set_title not allowed by ACL"
ADOPT = re.compile(r"adoptDocument\('([0-9a-f]{32})'\)")


class RuntimeHostTest(DoubleRunTest):
    def program_arguments(self):
        return [os.environ["VELMORA_EXE"]]

    def test_starts_the_web_view_with_its_environment_settings_and_scripts(self):
        url = self.front_end_loaded()
        self.assertRegex(url, r"^https://[^/]+/desktop$")
        lines = self.lines()
        environment = next(l for l in lines if l[0] == "environment")
        self.assertEqual(environment[1], "1", "a runtime in a folder")
        self.assertTrue(environment[2].endswith("\\com.velmora.desktop"), environment)
        self.assertEqual(environment[3:], [BROWSER_ARGUMENTS, "en-US"])

        settings = {l[1]: l[2] for l in lines if l[0] == "setting"}
        for name, value in [("IsStatusBarEnabled", "0"),  # no status bar
                            ("AreDefaultContextMenusEnabled", "1"),  # the runtime's own menus
                            ("IsZoomControlEnabled", "0"),  # zoomHotkeysEnabled is off
                            ("IsPinchZoomEnabled", "0"),  # and so is pinch zoom
                            ("AreDevToolsEnabled", "0"),
                            ("IsScriptEnabled", "1"),
                            ("IsSwipeNavigationEnabled", "0"),
                            ("IsNonClientRegionSupportEnabled", "1")]:
            self.assertEqual(settings.get(name), value, name)

        filters = [l[1:] for l in lines if l[0] == "filter"]
        self.assertEqual(filters, [["http://corvane.*", "0"], ["http://ipc.*", "0"]])

        scripts = [l[1] for l in lines if l[0] == "script"]
        self.assertIn("window.chrome.webview", scripts[0], "the window.ipc shim comes first")
        self.assertIn("isCorvane", scripts[1], "then the bootstrap script")
        self.assertRegex(scripts[2], INVOKE_KEY, "then the invoke script")
        for script in scripts:
            self.assertTrue(script.startswith(MAIN_FRAME_ONLY), script[:80])
        # The host took drag and drop over from the runtime's window: the runtime's drop target is
        # withdrawn, and no one holds it any more.
        self.assertIn(["runtime-window", "drop target registered"],
                      [l for l in lines if l[0] == "runtime-window"])
        self.command("drop-targets")
        self.assertEqual(self.wait_for(lambda l: l[0] == "drop-targets", "drop targets")[1], "0")

        script_at = lines.index(next(l for l in lines if l[0] == "script"))
        navigate_at = lines.index(next(l for l in lines if l[0] == "navigate"))
        self.assertLess(script_at, navigate_at, "scripts are in place before the first page")

        [window] = self.windows_named("Velmora")
        self.assertGreater(os.path.getsize(keep_screenshot(window, "runtime_host_window")), 0)

        status = self.close_window()
        self.assertEqual(status, 0, self.errors())

    def test_page_calls_get_the_grants_refusal_over_both_transports(self):
        url = self.front_end_loaded()
        origin = re.match(r"^https://[^/]+", url).group(0)
        key = self.invoke_key()
        payload = '{"label":"main","value":"x"}'

        headers = "\n".join([
            "Content-Type: application/json", "Corvane-Callback: 11", "Corvane-Error: 12",
            f"Corvane-Invoke-Key: {key}", f"Origin: {origin}"])
        self.command("request", "ipc-call", "POST",
                     "http://ipc.localhost/plugin%3Awindow%7Cset_title", headers, payload)
        answer = self.wait_for(lambda l: l[:2] == ["response", "ipc-call"], "ipc answer")
        self.assertEqual(answer[2:4], ["200", "OK"])
        self.assertIn("Corvane-Response: error", answer[4].split("\r\n"))
        self.assertEqual(answer[5], f'"{REFUSED}"')

        self.command("message", '{"cmd":"plugin:window|set_title","callback":21,"error":22,'
                     f'"payload":{payload},"options":null,"__CORVANE_INVOKE_KEY__":"{key}"}}')
        self.wait_for(lambda l: l[0] == "execute" and f'runCallback(22, "{REFUSED}")' in l[1],
                      "post-message answer")

        self.command("request", "asset", "GET", "http://corvane.localhost/app.js", "", "")
        asset = self.wait_for(lambda l: l[:2] == ["response", "asset"], "app scheme answer")
        self.assertEqual(asset[2:4], ["500", "Internal Server Error"])
        self.assertEqual(asset[5], "asset not found: app.js")

        self.command("new-window", "https://example.com/")
        opened = self.wait_for(lambda l: l[0] == "new-window", "new-window answer")
        self.assertEqual(opened[2], "1", "handled: no window opens")

        self.command("close-request")
        self.wait_for(lambda l: l == ["close"], "the web view closing")
        self.assertIsNone(self.program.poll(), "the window stays without its page")
        status = self.close_window()
        self.assertEqual(status, 0, self.errors())

    def test_downloads_are_saved_under_safe_names_in_the_download_folder(self):
        self.front_end_loaded()
        # Names of this run's own, as the folder is the wine prefix's, kept between runs.
        run = uuid.uuid4().hex[:8]
        # (address, Content-Disposition, the file name the host chooses), one after another in
        # one folder: the double makes each file as the runtime would.
        downloads = [
            ("https://app.velmora.example/f/1", f'attachment; filename="{run}.pdf"', f"{run}.pdf"),
            ("https://app.velmora.example/f/2", f'attachment; filename="{run}.pdf"',
             f"{run} (2).pdf"),  # the name is taken: numbered before the extension
            ("https://app.velmora.example/f/3", f"attachment; filename*=UTF-8''{run}-na%C3%AFve",
             f"{run}-na\u00efve"),  # the UTF-8 form of the name
            ("https://app.velmora.example/f/4", f'attachment; filename="..\\..\\{run}.bat"',
             f"{run}.bat"),  # no folder part reaches another folder
            ("https://app.velmora.example/f/5", f'attachment; filename=".{run}"',
             run),  # no hidden file
            (f"https://app.velmora.example/files/{run}.zip", "", f"{run}.zip"),  # the runtime's
        ]
        paths = []
        for number, (address, disposition, name) in enumerate(downloads, start=1):
            self.command("download", address, disposition, "application/octet-stream")
            self.wait_until(lambda: self.count("download") == number, f"the download of {name}")
            path, cancelled, handled = [l for l in self.lines() if l[0] == "download"][-1][1:]
            self.addCleanup(self.remove_windows_file, path)
            self.assertEqual(path.rsplit("\\", 1)[1], name, address)
            self.assertEqual((cancelled, handled), ("0", "0"), "the runtime shows its progress")
            self.assertIn(f"download: {name} started", self.errors())
            paths.append(path)
        folders = {path.rsplit("\\", 1)[0] for path in paths}
        self.assertEqual(len(folders), 1, paths)
        self.assertTrue(folders.pop().lower().endswith("\\downloads"), paths)

        # How the last one goes on: (state, interrupt reason) as the runtime numbers them, and
        # the line the host writes, if any.
        changes = [
            ("1", "28", None),  # paused: not over
            ("1", "14", f"download: {run}.zip failed: the network was disconnected"),
            ("2", "0", f"download: {run}.zip finished"),  # resumed and done
        ]
        for number, (state, reason, line) in enumerate(changes, start=1):
            lines_before = self.errors().count(f"download: {run}.zip ")
            self.command("download-state", state, reason)
            self.wait_until(lambda: self.lines().count(["done", "download-state"]) == number,
                            "the state's change")
            if line is None:
                self.assertEqual(self.errors().count(f"download: {run}.zip "), lines_before)
            else:
                self.wait_until(lambda: line in self.errors(), line)

    def remove_windows_file(self, path):
        found = subprocess.run([os.environ["VELMORA_WINE_RUN"], "winepath", "-u", path],
                               capture_output=True, text=True, timeout=120)
        if found.returncode == 0 and found.stdout.strip():
            with contextlib.suppress(FileNotFoundError):
                os.remove(found.stdout.strip())

    def adopted_tokens(self):
        """The document tokens the host had each new document adopt, in order."""
        return [ADOPT.search(l[1]).group(1) for l in self.lines()
                if l[0] == "execute" and ADOPT.search(l[1])]

    def test_each_new_document_and_each_failed_page_process(self):
        self.front_end_loaded()
        self.assertEqual(len(self.adopted_tokens()), 1, "the first document adopts its token")
        # (failure kind, reason) as the runtime numbers them, the line the host writes, and
        # whether the page is loaded again: the third end within a minute stops the reloading.
        ends = [
            ("1", "3", "the web process crashed; the page is loaded again", True),
            ("1", "5", "the web process exceeded its memory limit; the page is loaded again", True),
            ("1", "2", "the web process was terminated; the page is not loaded again, its process"
                       " ended 3 times within 60 s", False),
        ]
        for number, (kind, reason, line, reloaded) in enumerate(ends, start=1):
            self.command("process-failed", kind, reason)
            self.wait_for(lambda l: l[0] in ("reload", "navigate-to-string")
                          and self.count("reload", "navigate-to-string") == number, line)
            self.assertIn(line, self.errors())
            last = [l for l in self.lines() if l[0] in ("reload", "navigate-to-string")][-1]
            self.assertEqual(last[0] == "reload", reloaded, line)
        self.assertIn("The page stopped: the web process was terminated", last[1])
        # Every load after a failure is a new document with a token of its own.
        self.wait_for(lambda l: len(self.adopted_tokens()) == 4, "documents after the failures")
        self.assertEqual(len(set(self.adopted_tokens())), 4)

        # A process that is not the page's (the GPU's) leaves the page alone.
        self.command("process-failed", "6", "3")
        self.command("new-window", "https://example.com/")
        self.wait_for(lambda l: l == ["done", "new-window"], "the commands after it")
        self.assertEqual(self.count("reload", "navigate-to-string"), 3)



class WindowsLocaleLanguageTest(DoubleRunTest):
    """The browser's language is the user's locale as Windows reports it, which wine takes from
    LC_ALL."""
    locale = {"LANG": "C.UTF-8", "LC_ALL": "fr_FR.UTF-8"}
    language = "fr-FR"

    def program_arguments(self):
        return [os.environ["VELMORA_EXE"]]

    def test_the_browser_language_is_the_windows_user_locale(self):
        self.front_end_loaded()
        environment = next(l for l in self.lines() if l[0] == "environment")
        self.assertEqual(environment[4], self.language, self.locale)
        self.assertEqual(self.close_window(), 0, self.errors())


class MessagesVariableLanguageTest(WindowsLocaleLanguageTest):
    """LC_MESSAGES, which names the language on Linux, changes neither wine's user locale nor
    the browser's language."""
    locale = {"LANG": "C.UTF-8", "LC_MESSAGES": "it_IT.UTF-8"}
    language = "en-US"


if __name__ == "__main__":
    unittest.main()
