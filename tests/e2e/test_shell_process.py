"""Child processes in the real web view: execute and spawn of a test program through the
granted shell commands, their refusals, and that nothing of a child is left behind."""

import os
import time
import unittest

from harness import HostRun, HostTestCase, context_for, process_table, temporary_folder

SHELL_CHILD = os.environ.get("VELMORA_SHELL_CHILD", "")
NOT_ALLOWED = "program not allowed on the configured shell scope: "


def shell_grants():
    programs = [
        {"name": "child", "cmd": SHELL_CHILD, "args": True},
        {"name": "child-digits", "cmd": SHELL_CHILD, "args": ["echo", {"validator": "\\d+"}]},
    ]
    return {"capabilities": [{
        "identifier": "shell", "windows": ["main"], "local": True,
        "permissions": [
            {"identifier": "shell:allow-execute", "allow": programs},
            {"identifier": "shell:allow-spawn", "allow": programs},
            "shell:allow-stdin-write", "shell:allow-kill"]}]}


def descriptor_targets(pid):
    """What the host's open descriptors refer to, for a failure message."""
    targets = []
    for fd in sorted(os.listdir(f"/proc/{pid}/fd"), key=int):
        try:
            targets.append(f"{fd}:{os.readlink(f'/proc/{pid}/fd/{fd}')}")
        except OSError:
            pass
    return targets


def pipes(pid):
    """The host's open pipes: what running a child opens. The web view opens other files of
    its own on the way (its memory monitor reads /proc and the cgroup files under load)."""
    return [target for target in descriptor_targets(pid) if ":pipe:" in target]


def test_children(pid):
    """The host's children that run the test program."""
    found = []
    for child, _, parent in process_table():
        if parent != pid:
            continue
        try:
            with open(f"/proc/{child}/cmdline", "rb") as cmdline:
                if SHELL_CHILD.encode() in cmdline.read():
                    found.append(child)
        except OSError:
            continue  # ended meanwhile
    return found


def running(pid):
    """Whether `pid` names a process that has not ended (one ended but not collected, which the
    system's first process may never collect in a container, counts as ended)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def settle(check, timeout=60.0):
    """Polls `check` until it returns true or the time is up; its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.2)


@unittest.skipUnless(SHELL_CHILD, "VELMORA_SHELL_CHILD names the test program")
class ShellProcessTest(HostTestCase):
    def test_children_run_stream_take_input_end_and_leave_nothing_behind(self):
        context = context_for(self.server, "shell-process.html")
        context.update(shell_grants())
        warm = self.server.count("shell-warm") + 1
        done = self.server.count("shell-process") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            pid = host.process.pid
            self.assertTrue(self.server.wait_report("shell-warm", count=warm, timeout=120)["ok"],
                            host.stderr())
            baseline = pipes(pid)
            self.server.push("shell-go", True)
            seen = self.server.wait_report("shell-process", count=done, timeout=300)

            self.assertEqual(seen["execute"], {"ok": True, "value": {"json": {
                "code": 3, "signal": None, "stdout": "a b\nc\"d\n\n", "stderr": "3 args\n"}}})
            self.assertEqual(seen["noEntry"], {"ok": False, "value": {"json": NOT_ALLOWED + "nope"}})
            self.assertEqual(seen["failingValidator"],
                             {"ok": False, "value": {"json": NOT_ALLOWED + "child-digits"}})
            self.assertEqual(seen["passingValidator"]["value"]["json"]["stdout"], "42\n")
            self.assertEqual(seen["unknownEncoding"],
                             {"ok": False, "value": {"json": "unknown encoding RAW"}})
            self.assertEqual(seen["raw"]["value"]["json"]["stdout"], [104, 105, 10])

            big = seen["big"]
            self.assertEqual((big["lines"], big["total"], big["inOrder"], big["other"]),
                             (2500, 10_000_000, True, []))
            self.assertEqual(big["terminated"], {"code": 0, "signal": None})
            self.assertEqual(seen["split"], {"stdout": ["half-line\n"],
                                             "terminated": {"code": 0, "signal": None}})
            stdin = seen["stdin"]
            self.assertEqual(stdin["written"], {"ok": True, "value": {"json": None}})
            self.assertEqual(stdin["reply"], "got hello\n")
            self.assertEqual(stdin["killed"], {"ok": True, "value": {"json": None}})
            self.assertEqual(stdin["terminated"], {"code": None, "signal": 9})
            forever = seen["forever"]
            self.assertEqual(forever["terminated"], {"code": None, "signal": 9})
            self.assertEqual(forever["unknownKill"], {"ok": True, "value": {"json": None}})
            self.assertEqual(forever["unknownWrite"], {"ok": True, "value": {"json": None}})

            self.assertEqual(settle(lambda: not test_children(pid)), True,
                             f"children left: {test_children(pid)}")
            self.assertTrue(settle(lambda: pipes(pid) == baseline),
                            f"open now: {descriptor_targets(pid)}; pipes before: {baseline}")
            self.assertEqual(host.close(), 0, host.stderr())

    def test_a_silent_child_ends_with_the_application(self):
        context = context_for(self.server, "shell-exit.html")
        context.update(shell_grants())
        started = self.server.count("shell-silent") + 1
        with temporary_folder() as data_home, HostRun(context, data_home) as host:
            seen = self.server.wait_report("shell-silent", count=started, timeout=120)
            self.assertIn("pid", seen, host.stderr())
            child = seen["pid"]
            self.assertTrue(running(child), "the child runs while the application does")
            self.assertEqual(host.close(), 0, host.stderr())
            self.assertTrue(settle(lambda: not running(child), timeout=120),
                            f"the child {child} outlived the application")


if __name__ == "__main__":
    unittest.main()
