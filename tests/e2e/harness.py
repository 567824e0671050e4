"""End-to-end harness: a local HTTP server for test pages that also collects the reports
pages post back, and a runner for the test host under a private virtual display."""

import contextlib
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import xsession  # noqa: E402,F401  (re-exported for the tests)

PAGES = os.path.join(HERE, "pages")
CSP_WITHOUT_BRIDGE_SCHEME = "connect-src 'self' baseline:"
TEST_HOST = os.environ.get("VELMORA_TEST_HOST", "")
ARTIFACTS = os.environ.get("VELMORA_ARTIFACTS", os.path.join(HERE, "artifacts"))


ATTACHMENT = b"velmora attachment line\n" * 8192


class PageServer:
    """Serves a folder of pages (tests/e2e/pages) under /desktop/ and keeps what pages POST
    to /report/NAME. A GET of a path ending in /nocontent is answered 204 No Content. Two
    paths answer ATTACHMENT as a file to download, named as the query's `name` says:
    /held sends the first half, then waits until `release_held` is set before the rest;
    /truncated announces twice its length, sends half, waits for `release_held` as well and
    drops the connection.

    A test hands a page work through queues: push(NAME, value) appends to a queue, and a
    page's GET /next/NAME?index=N is answered with the queue's item N as JSON once it is
    there (the request waits until then)."""

    def __init__(self, pages=PAGES, port=0):
        self.pages = pages
        self.reports = {}
        self.queues = {}
        self.requests = []
        self.release_held = threading.Event()
        self._changed = threading.Condition()
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), self._handler())
        self.port = self._server.server_address[1]
        self.origin = f"http://127.0.0.1:{self.port}"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()

    def _handler(self):
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=server.pages, **kwargs)

            def translate_path(self, path):
                if path.startswith("/desktop"):
                    path = path[len("/desktop"):] or "/"
                return super().translate_path(path)

            def do_GET(self):
                server._record(self.path)
                if self.path.startswith("/next/"):
                    return self._send_next()
                if urllib.parse.urlsplit(self.path).path.endswith("/nocontent"):
                    self.send_response(204)
                    self.end_headers()
                    return
                answer = attachment_answers.get(urllib.parse.urlsplit(self.path).path)
                if answer:
                    answer(self)
                    return
                super().do_GET()

            def _send_next(self):
                parts = urllib.parse.urlsplit(self.path)
                name = parts.path.rsplit("/", 1)[-1]
                index = int(urllib.parse.parse_qs(parts.query).get("index", ["0"])[0])
                try:
                    item = server._next(name, index)
                except TimeoutError:
                    self.send_response(504)
                    self.end_headers()
                    return
                body = json.dumps(item).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def send_attachment_head(self, length):
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
                name = query.get("name", ["attachment.txt"])[0]
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Disposition", f'attachment; filename="{name}"')
                self.send_header("Content-Length", str(length))
                self.end_headers()

            def send_held(self):
                half = len(ATTACHMENT) // 2
                self.send_attachment_head(len(ATTACHMENT))
                self.wfile.write(ATTACHMENT[:half])
                self.wfile.flush()
                server.release_held.wait(timeout=120)
                self.wfile.write(ATTACHMENT[half:])

            def send_truncated(self):
                self.send_attachment_head(2 * len(ATTACHMENT))
                self.wfile.write(ATTACHMENT[:len(ATTACHMENT) // 2])
                self.wfile.flush()
                server.release_held.wait(timeout=120)
                self.close_connection = True

            def do_POST(self):
                length = int(self.headers.get("Content-Length", 0))
                body = self.rfile.read(length).decode()
                name = self.path.rsplit("/", 1)[-1]
                server._report(name, json.loads(body) if body else None)
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

            def end_headers(self):
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query,
                                              keep_blank_values=True)
                # "?cacheable" in a page address lets the back-forward cache keep the page.
                if "cacheable" not in query:
                    self.send_header("Cache-Control", "no-store")
                # "?csp" in a page address blocks the page's requests to the bridge's scheme,
                # as a content security policy can, so the bridge must fall back.
                if "csp" in query:
                    self.send_header("Content-Security-Policy", CSP_WITHOUT_BRIDGE_SCHEME)
                super().end_headers()

            def log_message(self, *args):
                pass

        attachment_answers = {
            "/desktop/held": Handler.send_held,
            "/desktop/truncated": Handler.send_truncated,
        }
        return Handler

    def _record(self, path):
        with self._changed:
            self.requests.append(path)
            self._changed.notify_all()

    def _report(self, name, value):
        with self._changed:
            self.reports.setdefault(name, []).append(value)
            self._changed.notify_all()

    def push(self, name, value):
        """Appends a value to the queue NAME, for the page that waits for it."""
        with self._changed:
            self.queues.setdefault(name, []).append(value)
            self._changed.notify_all()

    def _next(self, name, index, timeout=300.0):
        deadline = time.monotonic() + timeout
        with self._changed:
            while len(self.queues.get(name, [])) <= index:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(name)
                self._changed.wait(left)
            return self.queues[name][index]

    def count(self, name):
        """How many reports have arrived under this name so far. Take it before the action
        that makes a page report, then wait for count + 1: a report can arrive before the
        action's own call returns."""
        with self._changed:
            return len(self.reports.get(name, []))

    def wait_report(self, name, timeout=60.0, count=1):
        """The count-th report under this name, waiting for it to arrive."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while len(self.reports.get(name, [])) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"no report {name!r} (#{count}) within {timeout} s")
                self._changed.wait(left)
            return self.reports[name][count - 1]

    def wait_request(self, path, timeout=30.0, count=1):
        """Waits for the count-th GET of `path` (with its query, if any)."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while self.requests.count(path) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"no request for {path!r} (#{count}) within {timeout} s")
                self._changed.wait(left)

    def wait_matching(self, name, condition, after=0, timeout=60.0):
        """The first report under this name past the first `after` ones for which
        condition(value) holds, waiting for it; None if none arrives in time."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for value in self.reports.get(name, [])[after:]:
                    if condition(value):
                        return value
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._changed.wait(left)

    def reports_after(self, name, count):
        """The reports under this name past the first `count` ones."""
        with self._changed:
            return list(self.reports.get(name, [])[count:])

    def last_report(self, name):
        with self._changed:
            values = self.reports.get(name)
            return values[-1] if values else None

    def page_url(self, page):
        return f"{self.origin}/desktop/{page}"


class HostRun:
    """One run of the test host: its context file, profile root, process and window. Given a
    `program`, it runs that program as it is instead, without a context (context is None)."""

    def __init__(self, context, data_home, home=None, program=None, env=None):
        self.context = context
        self.extra_env = env or {}
        self.data_home = data_home
        self.home = home
        self.program = program
        self.process = None
        self.window = None
        self.stderr_path = None

    def __enter__(self):
        folder = tempfile.mkdtemp(prefix="velmora-run-")
        if self.program:
            command = [self.program]
        else:
            context_path = os.path.join(folder, "context.json")
            with open(context_path, "w") as file:
                json.dump(self.context, file)
            command = [TEST_HOST, context_path]
        self.stderr_path = os.path.join(folder, "stderr.txt")
        env = dict(os.environ, XDG_DATA_HOME=self.data_home, **self.extra_env)
        if self.home:
            env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        with open(self.stderr_path, "w") as stderr:
            self.process = subprocess.Popen(command, env=env, stderr=stderr)
        title = (self.context or {}).get("windows", [{}])[0].get("title", "Velmora")
        try:
            self.window = xsession.find_window(title, pid=self.process.pid, alive=self.alive)
        except TimeoutError as error:
            ended = "" if self.alive() else f" (the host ended with status {self.process.poll()})"
            self.__exit__(None, None, None)
            raise TimeoutError(f"{error}{ended}; the host said: {self.stderr()}") from None
        return self

    def stderr(self):
        with open(self.stderr_path) as file:
            return file.read()

    def alive(self):
        return self.process.poll() is None

    def wait_log(self, pattern, timeout=60.0):
        """The first line the host wrote to standard error that matches the regular
        expression `pattern` (its match object), waiting for it while the host runs."""
        deadline = time.monotonic() + timeout
        while True:
            for line in self.stderr().splitlines():
                found = re.search(pattern, line)
                if found:
                    return found
            if time.monotonic() > deadline or not self.alive():
                raise TimeoutError(f"no log line matching {pattern!r} within {timeout} s; "
                                   f"the host said: {self.stderr()}")
            time.sleep(0.1)

    def descendants(self):
        """The ids of the processes the host started, and theirs (WebKit's helpers)."""
        children = {}
        for pid, _, parent in process_table():
            children.setdefault(parent, []).append(pid)
        found, pending = [], [self.process.pid]
        while pending:
            found_now = children.get(pending.pop(), [])
            found += found_now
            pending += found_now
        return found

    def helper_maps_library(self, library):
        """Whether a process the host started has a shared library whose file name contains
        `library` mapped, as a web process that loaded a web process extension has."""
        for pid in self.descendants():
            try:
                with open(f"/proc/{pid}/maps") as maps:
                    if library in maps.read():
                        return True
            except OSError:
                continue
        return False

    def close(self, timeout=60):
        """Closes the window as its close button would and returns the exit status."""
        if self.alive():
            xsession.close_window(self.window)
        return self.process.wait(timeout=timeout)

    def __exit__(self, *exc):
        if self.alive():
            self.process.kill()
            self.process.wait()


class HostTestCase(unittest.TestCase):
    """Tests that share one virtual display and one page server for the whole class."""

    @classmethod
    def setUpClass(cls):
        # Every class runs under a window manager (openbox), as a user's desktop does, so that
        # window states reach the window and show from outside.
        # Class cleanups run even when a later step of the set-up fails, so a display is never
        # left running, nor DISPLAY pointing at it, for the classes that follow.
        cls.display = xsession.VirtualDisplay(window_manager=True).__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)
        cls.server = PageServer().__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)


def process_table():
    """Every running process as (id, state, parent id), read from /proc/<id>/stat; a process
    that ends during the reading is left out."""
    table = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as file:
                # The fields after the parenthesised command name: state, parent id, ...
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        table.append((int(entry), fields[0], int(fields[1])))
    return table


def context_for(server, page="index.html", **window):
    """A test context whose front end is the page server and whose one window shows page."""
    settings = {"label": "main", "title": "Velmora", "width": 800, "height": 600, "url": page}
    settings.update(window)
    return {"frontEnd": server.page_url(""), "windows": [settings]}


@contextlib.contextmanager
def temporary_folder(prefix="velmora-test-"):
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def wait_for(condition, what, timeout=60.0):
    """Polls `condition` until it returns a true value, which it answers."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            what = what() if callable(what) else what
            raise TimeoutError(f"{what} did not happen within {timeout} s")
        time.sleep(0.1)


def artifact(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return os.path.join(ARTIFACTS, name)
