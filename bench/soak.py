"""Soak: two windows of the test host keep the bridge busy (small calls, large answers,
events both ways, channel streams) for a number of minutes while the host's resident memory
and open descriptors are sampled each minute. Prints the samples and, over the samples after
the warm-up, the least-squares slope of each: a host that leaks shows a steady climb.

usage: soak.py TEST_HOST [--minutes 20] [--warmup 3]
"""

import argparse
import time

from host_figures import PAGES, least_squares_slope, load_harness, sample

GRANTS = [{"identifier": "soak", "windows": ["main", "second"], "local": True,
           "permissions": ["core:event:default",
                           {"commands": [f"plugin:velmora-test|{name}" for name in
                                         ("echo", "large", "channel", "emit_burst")]}]}]
LABELS = ("main", "second")
SECOND_TITLE = "Soak second"


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("test_host")
    parser.add_argument("--minutes", type=int, default=20)
    parser.add_argument("--warmup", type=int, default=3,
                        help="minutes left out of the slope (caches filling, first pages)")
    return parser.parse_args()


def context(harness, server):
    result = harness.context_for(server, "soak.html?label=main")
    result["windows"].append({"label": "second", "title": SECOND_TITLE, "width": 800,
                              "height": 600, "url": "soak.html?label=second"})
    result["capabilities"] = GRANTS
    return result


def totals(server):
    """The latest running totals of each window, summed."""
    latest = {}
    for value in server.reports.get("soak", []):
        latest[value["label"]] = value
    keys = ("rounds", "calls", "events", "channelMessages", "failures")
    return {key: sum(value[key] for value in latest.values()) for key in keys}


def print_table(samples, warmup):
    print(f"{'minute':>6} {'RSS MB':>8} {'fds':>5} {'helpers':>7} {'calls':>9} {'events':>9} "
          f"{'channel':>8} {'failed':>6}")
    for each in samples:
        print(f"{each['minute']:>6} {each['rss_kb'] / 1024:>8.1f} {each['fds']:>5} "
              f"{each['helpers']:>7} {each['calls']:>9} {each['events']:>9} "
              f"{each['channelMessages']:>8} {each['failures']:>6}")
    settled = [each for each in samples if each["minute"] >= warmup]
    rss = least_squares_slope([(each["minute"], each["rss_kb"]) for each in settled])
    fds = least_squares_slope([(each["minute"], each["fds"]) for each in settled])
    if rss is None:
        print(f"too few samples after the {warmup}-minute warm-up for a slope")
        return
    print(f"slope over minutes {warmup}..{samples[-1]['minute']} ({len(settled)} samples): "
          f"RSS {rss:+.1f} KB/min, descriptors {fds:+.2f}/min")


def main():
    options = arguments()
    harness = load_harness(options.test_host)
    samples = []
    with harness.xsession.VirtualDisplay(window_manager=True), \
            harness.PageServer(PAGES) as server, harness.temporary_folder() as data_home, \
            harness.HostRun(context(harness, server), data_home) as host:
        for label in LABELS:
            server.wait_matching("soak", lambda value, l=label: value["label"] == l, timeout=120)
        started = time.monotonic()
        for minute in range(options.minutes + 1):
            time.sleep(max(0.0, started + 60 * minute - time.monotonic()))
            if not host.alive():
                raise SystemExit(f"the host ended at minute {minute}: {host.stderr()}")
            samples.append(dict(sample(host), minute=minute, **totals(server)))
            print(f"minute {minute}: {samples[-1]['rss_kb'] / 1024:.1f} MB, "
                  f"{samples[-1]['fds']} descriptors", flush=True)
        print_table(samples, options.warmup)
        # Closing the main window leaves the program running for the second one.
        harness.xsession.close_window(harness.xsession.find_window(
            SECOND_TITLE, pid=host.process.pid, alive=host.alive))
        print(f"host exit status {host.close()}")


if __name__ == "__main__":
    main()
