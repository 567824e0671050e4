"""How the bridge's costs grow with the work a front end gives it, each figure beside its floor
from the same round (run by run_bench.py):

- windows: the test host opening N windows, each with its web view on the paint page, against
  the bare WebKitGTK program opening the same N windows: the time from start to every window
  painted, and the UI process's resident memory per window beyond the first;
- calls in flight: small calls with 1, 16 and 256 in flight at once, against the same calls
  one at a time; every answer must be its own call's;
- listeners: one host emit reaching 1, 100 and 1,000 listeners of one page, in deliveries per
  second, and the cost of each further listener (the slope of the time per event);
- fan-out: a burst of 10,000 host events to 8 web views, each of which must get every event
  in order.
"""

import subprocess
import time

from host_figures import least_squares_slope, status_kb

WINDOW_COUNTS = (1, 4, 16)
FAN_OUT_VIEWS = 8
IN_FLIGHT_WIDTHS = ("1", "16", "256")
LISTENER_COUNTS = ("1", "100", "1000")


def grants(windows):
    return [{"identifier": "scale", "windows": windows, "local": True,
             "permissions": ["core:event:default",
                             {"commands": ["plugin:velmora-test|echo",
                                           "plugin:velmora-test|emit_burst"]}]}]


def host_context(harness, server, labels, page):
    """A test host context with one window per label, each on `page`."""
    context = harness.context_for(server, page)
    first = context["windows"][0]
    context["windows"] = [dict(first, label=label, title=f"{first['title']} {label}")
                          for label in labels]
    context["capabilities"] = grants(["*"])
    return context


def wait_reports(server, name, count, timeout=600):
    """The `count` reports `name` after those the server holds now, once they have all come."""
    before = server.count(name)
    server.wait_report(name, timeout=timeout, count=before + count)
    return server.reports[name][before:before + count]


def host_windows(harness, server, count):
    """The test host opening `count` windows: (ms from start to all painted, UI RSS in KB)."""
    labels = [f"w{i}" for i in range(count)]
    before = server.count("painted")
    started = time.time() * 1000
    with harness.temporary_folder() as data_home, \
            harness.HostRun(host_context(harness, server, labels, "paint.html"), data_home) as host:
        server.wait_report("painted", timeout=600, count=before + count)
        rss = status_kb(host.process.pid, "VmRSS")
    painted = server.reports["painted"][before:before + count]
    return max(entry["at"] for entry in painted) - started, rss


def bare_windows(server, bare_webview, count):
    """The bare program opening `count` windows: (ms to all painted, its RSS in KB)."""
    before = server.count("painted")
    started = time.time() * 1000
    process = subprocess.Popen([bare_webview, server.page_url("paint.html"), str(count)])
    try:
        server.wait_report("painted", timeout=600, count=before + count)
        rss = status_kb(process.pid, "VmRSS")
    finally:
        process.kill()
        process.wait()
    painted = server.reports["painted"][before:before + count]
    return max(entry["at"] for entry in painted) - started, rss


def one_page(harness, server, query):
    """The scale page's report for `query`, in one window of the test host."""
    context = host_context(harness, server, ["main"], f"scale.html?{query}")
    with harness.temporary_folder() as data_home, harness.HostRun(context, data_home):
        report = wait_reports(server, "scale", 1)[0]
    if "error" in report:
        raise RuntimeError(f"scale.html?{query}: {report['error']}")
    return report


def fan_out(harness, server):
    """A burst to FAN_OUT_VIEWS web views: deliveries per second from the burst's start to the
    last view's last event, and the events missing or out of order over all views."""
    labels = [f"view-{i}" for i in range(FAN_OUT_VIEWS)]
    context = host_context(harness, server, labels, f"scale.html?fanOut={FAN_OUT_VIEWS}")
    with harness.temporary_folder() as data_home, harness.HostRun(context, data_home):
        reports = [entry["fanOut"] for entry in wait_reports(server, "scale", FAN_OUT_VIEWS)]
    started = next(entry["started"] for entry in reports if entry["started"] is not None)
    events = sum(entry["received"] for entry in reports)
    return {"perSecond": events / ((max(entry["last"] for entry in reports) - started) / 1000),
            "faults": sum(entry["outOfOrder"] for entry in reports)
            + FAN_OUT_VIEWS * 10000 - events}


def scale_round(harness, server, bare_webview):
    """One round of every scale figure, ours and the floor's taking turns."""
    figures = {"windows": {}}
    for count in WINDOW_COUNTS:
        figures["windows"][count] = {"host": host_windows(harness, server, count),
                                     "bare": bare_windows(server, bare_webview, count)}
    figures["inFlight"] = one_page(harness, server, "inFlight")["inFlight"]
    figures["listeners"] = one_page(harness, server, "listeners")["listeners"]
    figures["fanOut"] = fan_out(harness, server)
    return figures


def scale_report(rounds, line, median):
    """Prints the medians of the rounds with `line` (label, value, unit, against,
    against_value, goal, at_least) as run_bench.py prints its figures."""
    print("many windows (N windows, each with its web view on the paint page):")
    for count in WINDOW_COUNTS:
        def pick(kind, index, c=count):
            return median(rounds, lambda r: r["windows"][c][kind][index])
        line(f"  {count:>2} windows, start to all painted", pick("host", 0), "ms",
             "bare WebKitGTK program", pick("bare", 0), 1.1, at_least=False)
        if count > 1:
            def extra(kind, c=count):
                return median(rounds, lambda r: (r["windows"][c][kind][1]
                                                 - r["windows"][1][kind][1]) / (c - 1))
            line(f"  {count:>2} windows, RSS per extra window", extra("host"), "KB",
                 "bare WebKitGTK program", extra("bare"), 1.1, at_least=False)
    print("small calls in flight at once (echo), answers/s:")
    sequential = median(rounds, lambda r: r["inFlight"]["1"]["perSecond"])
    def rate(width):
        return median(rounds, lambda r: r["inFlight"][width]["perSecond"])

    line("   16 in flight", rate("16"), "/s", "one at a time", sequential, 1.0)
    line("  256 in flight", rate("256"), "/s", "16 in flight", rate("16"), 1.0)
    wrong = sum(r["inFlight"][w]["wrong"] for r in rounds for w in IN_FLIGHT_WIDTHS)
    print(f"  answers missing or another call's: {wrong}")
    print("one host emit to many listeners of one page, deliveries/s:")
    one = median(rounds, lambda r: r["listeners"]["1"]["perSecond"])
    for count in LISTENER_COUNTS:
        rate = median(rounds, lambda r, c=count: r["listeners"][c]["perSecond"])
        line(f"  {count:>4} listeners", rate, "/s", "one listener", one)
    # The time one event takes to reach every listener, against the number of listeners: its
    # slope is what each further listener costs.
    per_event = [(int(count), 1e6 * int(count) / median(
        rounds, lambda r, c=count: r["listeners"][c]["perSecond"])) for count in LISTENER_COUNTS]
    slope = least_squares_slope(per_event)
    print(f"  cost of each further listener: {slope:.2f} us per event "
          f"(one listener: {per_event[0][1]:.1f} us per event)")
    disorder = sum(r["listeners"][c]["outOfOrder"] for r in rounds for c in LISTENER_COUNTS)
    print(f"  deliveries out of order: {disorder}")
    print(f"a burst of 10,000 host events to {FAN_OUT_VIEWS} web views:")
    fan = median(rounds, lambda r: r["fanOut"]["perSecond"])
    print(f"  {fan:.0f} deliveries/s; events missing or out of order: "
          f"{sum(r['fanOut']['faults'] for r in rounds)}")
