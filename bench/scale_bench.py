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
  in order;
- streams: a child printing 100 MB in lines of 100 bytes, read by the page through the page
  library's shell Command, against the bare program that reads the same child's pipe and
  hands the lines to its page by script (bench/bare_stream.cpp), and the host's peak memory
  for a page that takes the lines as fast as they come and for one slower than the child.
"""

import os
import subprocess
import time

from host_figures import least_squares_slope, status_kb

WINDOW_COUNTS = (1, 4, 16)
FAN_OUT_VIEWS = 8
STREAM_BYTES = 100 * 1024 * 1024
STREAM_LINE = 100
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


def stream_grants(line_source):
    return [{"identifier": "stream", "windows": ["*"], "local": True,
             "permissions": [{"identifier": "shell:allow-spawn",
                              "allow": [{"name": "stream", "cmd": line_source, "args": True}]}]}]


def stream_figures(report, peak_kb):
    if "error" in report:
        raise RuntimeError(f"stream.html: {report['error']}")
    if report["bytes"] != STREAM_BYTES:
        raise RuntimeError(f"stream.html: {report['bytes']} bytes arrived of {STREAM_BYTES}")
    return {"mb_per_s": report["bytes"] / 1e6 / report["seconds"], "peak_kb": peak_kb}


def host_stream(harness, server, line_source, way=""):
    """The test host's page reading the child through the library (or `way`: "internals",
    "slow"): MB/s and host VmHWM."""
    page = f"stream.html?bytes={STREAM_BYTES}&line={STREAM_LINE}" + (f"&{way}" if way else "")
    context = harness.context_for(server, page)
    context["capabilities"] = stream_grants(line_source)
    with harness.temporary_folder() as data_home, harness.HostRun(context, data_home) as host:
        report = wait_reports(server, "stream", 1, timeout=1800)[0]
        peak = status_kb(host.process.pid, "VmHWM")
    return stream_figures(report, peak)


def bare_stream(server, program, line_source):
    """The bare program reading the same child: MB/s and its VmHWM."""
    page = server.page_url(f"stream.html?floor&bytes={STREAM_BYTES}&line={STREAM_LINE}")
    before = server.count("stream")
    process = subprocess.Popen([program, page, line_source, str(STREAM_BYTES), str(STREAM_LINE)])
    try:
        server.wait_report("stream", timeout=1800, count=before + 1)
        peak = status_kb(process.pid, "VmHWM")
    finally:
        process.kill()
        process.wait()
    return stream_figures(server.reports["stream"][before], peak)


def streams(harness, server, bare_webview):
    folder = os.path.dirname(os.path.abspath(bare_webview))
    line_source = os.path.join(folder, "line_source")
    return {"host": host_stream(harness, server, line_source),
            "bare": bare_stream(server, os.path.join(folder, "bare_stream"), line_source),
            "internals": host_stream(harness, server, line_source, "internals"),
            "slow": host_stream(harness, server, line_source, "slow")}


def scale_round(harness, server, bare_webview):
    """One round of every scale figure, ours and the floor's taking turns."""
    figures = {"windows": {}}
    for count in WINDOW_COUNTS:
        figures["windows"][count] = {"host": host_windows(harness, server, count),
                                     "bare": bare_windows(server, bare_webview, count)}
    figures["inFlight"] = one_page(harness, server, "inFlight")["inFlight"]
    figures["listeners"] = one_page(harness, server, "listeners")["listeners"]
    figures["fanOut"] = fan_out(harness, server)
    figures["streams"] = streams(harness, server, bare_webview)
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
    print(f"a child printing {STREAM_BYTES >> 20} MB in lines of {STREAM_LINE} bytes, read by the page:")

    def stream(kind, key):
        return median(rounds, lambda r: r["streams"][kind][key])

    line("  through the library's shell Command", stream("host", "mb_per_s"), "MB/s",
         "bare pipe to page by script", stream("bare", "mb_per_s"), 0.8)
    line("  through the internals, without the library", stream("internals", "mb_per_s"), "MB/s",
         "bare pipe to page by script", stream("bare", "mb_per_s"), 0.8)
    line("  host peak memory (VmHWM)", stream("host", "peak_kb"), "KB", "bare program",
         stream("bare", "peak_kb"))
    line("  host peak memory, a page slower than the child", stream("slow", "peak_kb"), "KB",
         "bare program", stream("bare", "peak_kb"))
