"""A program under wine with the runtime double (tests/win32/runtime_double) in the place of the
web view runtime: the double writes down every call the host makes, and the test acts as the
page and the runtime through the double's command file.

VELMORA_WINE_RUN names the script that runs a program under wine, VELMORA_RUNTIME_DOUBLE the
folder laid out like a runtime's and VELMORA_ARTIFACTS the folder for screenshots. Needs DISPLAY (the Windows step provides one) for the window,
and xdotool to find and close it."""

import os
import re
import subprocess
import tempfile
import time
import unittest

# Generous: wine's first start of a program on a loaded machine can take a minute.
START_TIMEOUT = 240
STEP_TIMEOUT = 60
EXIT_TIMEOUT = 120

INVOKE_KEY = re.compile(r"const invokeKey = JSON\.parse\('\"([^\"]{20})\"'\)")
ESCAPES = {"\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r"}
UNESCAPES = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def escape(field):
    return "".join(ESCAPES.get(c, c) for c in field)


def split_fields(line):
    fields, field, chars = [], "", iter(line)
    for c in chars:
        if c == "\t":
            fields.append(field)
            field = ""
        elif c == "\\":
            field += UNESCAPES.get(next(chars, ""), "")
        else:
            field += c
    return fields + [field]


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)


def press_until_ended(test, program, windows, key, what):
    """Presses `key` on each X window `windows()` gives until `program` ends; its exit status.
    Fails `test` when it does not end within EXIT_TIMEOUT."""
    deadline = time.monotonic() + EXIT_TIMEOUT
    while time.monotonic() < deadline:
        for window in windows():
            xdotool("windowfocus", "--sync", window)
            xdotool("key", "--clearmodifiers", key)
        try:
            return program.wait(timeout=5)
        except subprocess.TimeoutExpired:
            continue
    test.fail(f"the program did not end after {what}")


def keep_screenshot(window, name):
    """Writes a screenshot of the X window `window` to VELMORA_ARTIFACTS/NAME.png; its path."""
    folder = os.environ.get("VELMORA_ARTIFACTS", ".")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{name}.png")
    subprocess.run(["import", "-window", window, path], check=True, timeout=60)
    return path


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs a display (scripts/windows_test.sh gives one)")
class DoubleRunTest(unittest.TestCase):
    """Starts `program()` under wine with the double in setUp; subclasses name the program."""

    # The locale variables the program runs with (wine takes its user locale from them).
    locale = {"LANG": "C.UTF-8"}

    def program_arguments(self):
        raise NotImplementedError

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.folder.name, "calls.log")
        self.commands = os.path.join(self.folder.name, "commands.txt")
        open(self.commands, "w").close()
        self.stderr = tempfile.TemporaryFile()
        environment = dict(os.environ)
        for name in ("LC_ALL", "LC_MESSAGES", "LC_CTYPE"):
            environment.pop(name, None)
        environment.update(self.locale)
        environment.update({
            "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": windows_path(os.environ["VELMORA_RUNTIME_DOUBLE"]),
            "VELMORA_RUNTIME_DOUBLE_LOG": windows_path(self.log),
            "VELMORA_RUNTIME_DOUBLE_COMMANDS": windows_path(self.commands),
        })
        self.program = subprocess.Popen(
            [os.environ["VELMORA_WINE_RUN"], *self.program_arguments()],
            stdout=subprocess.DEVNULL, stderr=self.stderr, env=environment)

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.stderr.close()
        self.folder.cleanup()

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read().decode("utf-8", "replace")

    def lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return [split_fields(line.rstrip("\n")) for line in log if line.endswith("\n")]

    def wait_for(self, matches, what, timeout=STEP_TIMEOUT):
        """The first log line that `matches`, once the double has written it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.lines():
                if matches(line):
                    return line
            if self.program.poll() is not None:
                self.fail(f"the program ended (status {self.program.returncode}) before {what}:\n"
                          f"{self.errors()}")
            time.sleep(0.1)
        self.fail(f"no {what} in the log:\n" + "\n".join(
            "\t".join(l)[:200] for l in self.lines()))

    def wait_until(self, done, what, timeout=STEP_TIMEOUT):
        """Waits until `done()` holds."""
        deadline = time.monotonic() + timeout
        while not done():
            if time.monotonic() > deadline:
                self.fail(f"no {what}")
            time.sleep(0.1)

    def command(self, *fields):
        with open(self.commands, "a", encoding="utf-8") as commands:
            commands.write("\t".join(escape(f) for f in fields) + "\n")

    def count(self, *names):
        return sum(1 for l in self.lines() if l[0] in names)

    def front_end_loaded(self):
        """The front end's address, once the page has loaded it."""
        navigate = self.wait_for(lambda l: l[0] == "navigate", "first navigation", START_TIMEOUT)
        self.wait_for(lambda l: l == ["navigation-completed", navigate[1]], "loaded front end")
        return navigate[1]

    def invoke_key(self):
        """The invoke key the host put in the page's invoke script."""
        script = next(l[1] for l in self.lines() if l[0] == "script" and INVOKE_KEY.search(l[1]))
        return INVOKE_KEY.search(script).group(1)

    def windows_named(self, title):
        found = xdotool("search", "--onlyvisible", "--name", f"^{title}$")
        return found.stdout.split()

    def close_window(self, *titles):
        """Alt+F4 on the program's windows (by default the one titled "Velmora"), until the
        program ends; its exit status."""
        return press_until_ended(
            self, self.program,
            lambda: [w for title in titles or ["Velmora"] for w in self.windows_named(title)],
            "alt+F4", "its window was closed")
