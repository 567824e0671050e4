"""What the bench scripts share: the e2e harness set up for a test host, and the host process's
memory and descriptor figures read from /proc."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")


def load_harness(test_host):
    """The e2e harness (tests/e2e/harness.py), running `test_host` with the web process
    extension from the test host's build tree unless VELMORA_WEB_EXTENSIONS names another."""
    os.environ["VELMORA_TEST_HOST"] = os.path.abspath(test_host)
    os.environ.setdefault("VELMORA_WEB_EXTENSIONS", os.path.join(
        os.path.dirname(os.path.abspath(test_host)), "..", "..", "lib", "velmora",
        "web-extensions"))
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
    import harness  # noqa: E402  (reads VELMORA_TEST_HOST when imported)
    return harness


def status_kb(pid, field):
    """A "FIELD: N kB" line of /proc/PID/status, in KB (0 when absent)."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def open_descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def sample(host):
    """The host's resident memory (KB), open descriptors and helper processes (WebKit's web
    and network processes) now."""
    pid = host.process.pid
    return {"rss_kb": status_kb(pid, "VmRSS"), "fds": open_descriptors(pid),
            "helpers": len(host.descendants())}


def least_squares_slope(points):
    """The slope of the least-squares line through (x, y) points; None for fewer than two."""
    if len(points) < 2:
        return None
    mean_x = sum(x for x, _ in points) / len(points)
    mean_y = sum(y for _, y in points) / len(points)
    spread = sum((x - mean_x) ** 2 for x, _ in points)
    if spread == 0:
        return None
    return sum((x - mean_x) * (y - mean_y) for x, y in points) / spread
