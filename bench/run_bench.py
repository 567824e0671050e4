"""Runs the bridge benchmarks in the real web view under a private Xvfb and prints each
figure beside its floor measured in the same run, and with --peer beside the peer harness,
with the ratio and the goal it is held to. Rounds alternate our runs with the floor's and the
peer's so that machine noise falls on all of them alike; every figure is the median of the
rounds.

Floors: a bare fetch to a scheme handler that answers a constant of the same size (custom
protocol and post-message answers), a bare WebKitGTK window whose reply handler answers a
constant (direct calls; bench/bare_webview.cpp), reached from the page's own world and through
the bridge's script-world forwarding, and the same bare window's first paint of the same page
(start-up).

usage: run_bench.py TEST_HOST BARE_WEBVIEW [--rounds N] [--peer] [--peer-dir DIR]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

from host_figures import load_harness, status_kb
from scale_bench import scale_report, scale_round

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_PEER = os.path.join(HERE, "..", "..", "shared", "bench", "peer")
# Starts of each kind per round for the first paint, the noisiest figure (a start takes
# 0.8-1.1 s on the shared machine); the round keeps their median.
PAINT_STARTS = 3

GRANTS = [{"identifier": "bench", "windows": ["main"], "local": True,
           "permissions": ["core:event:default", "core:app:default", "core:path:default",
                           {"commands": ["plugin:velmora-test|echo", "plugin:velmora-test|large",
                                         "plugin:velmora-test|emit_burst"]}]}]

# The ways a page's calls travel: the page, and whether direct calls are offered. A page whose
# content security policy blocks the ipc scheme posts its calls: through replied messages where
# the host offers them (Linux), else with answers by script (the way without replies).
PATHS = {
    "direct": ("bench.html?transport=direct", True),
    "custom protocol": ("bench.html", False),
    "post-message": ("bench.html?csp&transport=post-message", True),
    "post-message by script": ("bench.html?csp&transport=post-message", False),
}


# Real commands a front end calls, each through the page library and through the internals'
# invoke: the rows of bench.html?frontEnd.
FRONT_END_COMMANDS = ("app version", "path join", "event emit")


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("test_host")
    parser.add_argument("bare_webview")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--peer", action="store_true", help="run the peer harness each round")
    parser.add_argument("--peer-dir", default=os.environ.get("VELMORA_PEER_DIR", DEFAULT_PEER))
    parser.add_argument("--only", choices=("front-end", "scale"),
                        help="only the small calls a front end makes (beside their floor and "
                        "the peer), or only how costs grow with windows, listeners and calls")
    return parser.parse_args()


def run_host(harness, server, page, direct_calls=True, report="bench", timeout=600, env=None):
    """One run of the test host on `page`: the page's report, the host's peak memory and
    the wall-clock time (ms) at which it was started."""
    context = harness.context_for(server, page)
    context["capabilities"] = GRANTS
    context["directCalls"] = direct_calls
    count = server.count(report) + 1
    started = time.time() * 1000
    with harness.temporary_folder() as data_home, \
            harness.HostRun(context, data_home, env=env) as host:
        result = server.wait_report(report, timeout=timeout, count=count)
        peak = status_kb(host.process.pid, "VmHWM")
        host.close()
    if "error" in result:
        raise RuntimeError(f"{page}: {result['error']}")
    return result, peak, started


def run_bare(server, bare_webview, floors=False):
    """The bare web view on the paint page: its first paint after start (ms) and, when asked
    for, its direct-call floors (round trips/s: "perSecond" from the page's world,
    "scriptWorldPerSecond" through the bridge's script world), or None."""
    painted = server.count("painted") + 1
    floors_seen = server.count("floor") + 1
    started = time.time() * 1000
    page = "paint.html?floor" if floors else "paint.html"
    process = subprocess.Popen([bare_webview, server.page_url(page)])
    floor = None
    try:
        paint = server.wait_report("painted", timeout=120, count=painted)["at"] - started
        if floors:
            floor = server.wait_report("floor", timeout=600, count=floors_seen)
            process.wait(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    return paint, floor


def run_peer(peer_dir):
    """One run of the peer harness: its medians line, or None when the run failed."""
    done = subprocess.run(["bash", os.path.join(peer_dir, "run.sh"), "1"], capture_output=True,
                          text=True, timeout=300)
    for line in reversed(done.stdout.splitlines()):
        if line.startswith('{"peer_median"'):
            return json.loads(line)["peer_median"]
    print(f"peer run failed: {done.stdout.strip()} {done.stderr.strip()}", file=sys.stderr)
    return None


def first_paint_ms(harness, server, env=None):
    """The time from starting the test host on the paint page to its first paint."""
    painted = server.count("painted") + 1
    _, _, started = run_host(harness, server, "paint.html", report="painted", env=env)
    return server.reports["painted"][painted - 1]["at"] - started


def first_paints(harness, server, options):
    """The round's medians of PAINT_STARTS first paints each: ours, ours without the web
    process extension (an empty folder in its place, to tell what loading it costs), and the
    bare web view's, taking turns."""
    starts = {"paint_ms": [], "paint_ms_no_extension": [], "bare_paint_ms": []}
    for _ in range(PAINT_STARTS):
        starts["paint_ms"].append(first_paint_ms(harness, server))
        with harness.temporary_folder() as no_extensions:
            starts["paint_ms_no_extension"].append(first_paint_ms(
                harness, server, env={"VELMORA_WEB_EXTENSIONS": no_extensions}))
        starts["bare_paint_ms"].append(run_bare(server, options.bare_webview)[0])
    return {key: statistics.median(values) for key, values in starts.items()}


def one_round(harness, server, options, peer_dir):
    """One round: first paints, then the bare web view's direct-call floors right before our
    direct path, so that the figures compared with each other run next to each other; then
    the other paths, the peer, and how costs grow with the work."""
    if options.only == "scale":
        return {"scale": scale_round(harness, server, options.bare_webview)}
    figures = {} if options.only else first_paints(harness, server, options)
    _, floors = run_bare(server, options.bare_webview, floors=True)
    figures["direct_floor"] = floors["perSecond"]
    figures["direct_world_floor"] = floors["scriptWorldPerSecond"]
    figures["front_end"] = run_host(harness, server, "bench.html?transport=direct&frontEnd")[0][
        "frontEnd"]
    for name, (page, direct_calls) in ({} if options.only else PATHS).items():
        result, peak, _ = run_host(harness, server, page, direct_calls)
        figures[name] = result
        if name == "direct":
            figures["peak_kb"] = peak
    if peer_dir:
        figures["peer"] = run_peer(peer_dir)
    if not options.only:
        figures["scale"] = scale_round(harness, server, options.bare_webview)
    return figures


def median(rounds, pick):
    values = [value for value in (pick(r) for r in rounds) if value is not None]
    return statistics.median(values) if values else None


def goal_text(ratio, goal, at_least):
    if ratio is None:
        return ""
    met = ratio >= goal if at_least else ratio <= goal
    return f"goal {'>=' if at_least else '<='} {goal:g}x: {'met' if met else 'NOT MET'}"


def line(label, value, unit, against, against_value, goal=None, at_least=True):
    if value is None or against_value is None:
        print(f"{label:<46} {value if value is not None else '-':>9} {unit}   {against}: -")
        return
    ratio = value / against_value
    goal_part = f"   {goal_text(ratio, goal, at_least)}" if goal is not None else ""
    print(f"{label:<46} {value:>9.0f} {unit}   {against} {against_value:>9.0f}   "
          f"ratio {ratio:.2f}{goal_part}")


def front_end_report(rounds, peer_small):
    """Real commands through the page library and the internals on the direct path, beside the
    floor and the peer, and what the library adds to the internals' invoke per call."""
    print("small calls as a front end makes them (direct path), round trips/s:")
    floor = median(rounds, lambda r: r["direct_floor"])

    def rate(name):
        return median(rounds, lambda r: r["front_end"][name])

    line("  echo, internals", rate("echo, internals"), "/s", "floor (bare reply handler)", floor)
    for command in FRONT_END_COMMANDS:
        for way in ("library", "internals"):
            name = f"{command}, {way}"
            line(f"  {name}", rate(name), "/s", "floor (bare reply handler)", floor, 0.85)
            if peer_small is not None:
                line(f"  {name}", rate(name), "/s", "peer bound function", peer_small, 1.5)
    print("what the library adds, microseconds per call:")
    for command in FRONT_END_COMMANDS:
        line(f"  {command}, library", 1e6 / rate(f"{command}, library"), "us", "internals",
             1e6 / rate(f"{command}, internals"), 1.05, at_least=False)


def report(rounds, with_peer, only):
    peer_small = median(rounds, lambda r: (r.get("peer") or {}).get("small")) if with_peer else None
    print(f"\nmedians of {len(rounds)} rounds")
    scale = [r["scale"] for r in rounds if "scale" in r]
    if only == "front-end":
        front_end_report(rounds, peer_small)
        return
    if only == "scale":
        scale_report(scale, line, median)
        return
    print("small JSON calls, round trips/s:")
    direct = median(rounds, lambda r: r["direct"]["roundTrips"]["bridge"])
    line("  direct path (chosen on Linux)", direct, "/s", "floor (bare reply handler)",
         median(rounds, lambda r: r["direct_floor"]), 0.9)
    line("  direct path (chosen on Linux)", direct, "/s", "floor behind the script world",
         median(rounds, lambda r: r["direct_world_floor"]), 0.9)
    if with_peer:
        line("  direct path (chosen on Linux)", direct, "/s", "peer bound function", peer_small, 1.5)
    for name in list(PATHS)[1:]:
        line(f"  {name}", median(rounds, lambda r, n=name: r[n]["roundTrips"]["bridge"]), "/s",
             "floor (bare fetch)    ",
             median(rounds, lambda r, n=name: r[n]["roundTrips"]["baseline"]), 0.9)
    front_end_report(rounds, peer_small)
    print("large answers, ms (median of interleaved runs per round):")
    for name in PATHS:
        sizes = rounds[0][name]["large"]
        for index, entry in enumerate(sizes):
            label = f"  {entry['size'] >> 20:>2} MB {entry['kind']:<5} over {name}"
            line(label, median(rounds, lambda r, n=name, i=index: r[n]["large"][i]["bridge"] * 1000),
                 "ms", "floor", median(rounds, lambda r, n=name, i=index:
                                      r[n]["large"][i]["baseline"] * 1000), 1.1, at_least=False)
    if with_peer:
        for key, size in (("mb1", "1 MB"), ("mb10", "10 MB")):
            print(f"  peer {size} JSON answer: {median(rounds, lambda r, k=key: (r.get('peer') or {}).get(k))} ms")
    print("events from emit to a page listener, per second:")
    for key, label in (("host", "emitted by the host"), ("page", "emitted by the page (a call each)")):
        events = median(rounds, lambda r, k=key: r["direct"]["events"][k])
        if with_peer:
            line(f"  {label}", events, "/s", "peer small calls", peer_small, 2)
        else:
            line(f"  {label}", events, "/s", "direct calls", direct)
    print("start-up and memory:")
    bare_paint = median(rounds, lambda r: r["bare_paint_ms"])
    line("  start to first paint", median(rounds, lambda r: r["paint_ms"]), "ms",
         "bare WebKitGTK window", bare_paint, 1.1, at_least=False)
    line("  the same without the extension", median(rounds, lambda r: r["paint_ms_no_extension"]),
         "ms", "bare WebKitGTK window", bare_paint, 1.1, at_least=False)
    peak = median(rounds, lambda r: r["peak_kb"])
    if with_peer:
        line("  host peak memory (VmHWM)", peak, "KB", "peer host",
             median(rounds, lambda r: (r.get("peer") or {}).get("hwm_kb")), 0.9, at_least=False)
    else:
        print(f"  host peak memory (VmHWM) {peak:.0f} KB")
    scale_report(scale, line, median)


def main():
    options = arguments()
    harness = load_harness(options.test_host)

    peer_dir = None
    if options.peer:
        if os.path.isfile(os.path.join(options.peer_dir, "run.sh")):
            peer_dir = os.path.abspath(options.peer_dir)
        else:
            print(f"peer harness not found at {options.peer_dir} (set --peer-dir or "
                  "VELMORA_PEER_DIR); printing our figures without the peer's")
    rounds = []
    pages = os.path.join(HERE, "pages")
    with harness.xsession.VirtualDisplay(), harness.PageServer(pages) as server:
        for number in range(options.rounds):
            print(f"round {number + 1} of {options.rounds} ...", flush=True)
            rounds.append(one_round(harness, server, options, peer_dir))
    report(rounds, peer_dir is not None, options.only)


if __name__ == "__main__":
    main()
