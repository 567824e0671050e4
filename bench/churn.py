"""Churn: the test host's page creates and closes windows one after another (each window's
page makes a call before it is closed), then navigates its own web view document after
document (a call in each). The host's resident memory, open descriptors and helper processes
are read after a warm-up, after the windows and after the navigations; what stays behind per
window or per document shows as growth.

usage: churn.py TEST_HOST [--windows 300] [--navigations 300] [--warmup 10]
"""

import argparse
import time

from host_figures import PAGES, load_harness, sample

GRANTS = [{"identifier": "churn", "windows": ["*"], "local": True,
           "permissions": ["core:event:default",
                           {"commands": ["plugin:webview|create_webview_window",
                                         "plugin:window|destroy",
                                         "plugin:velmora-test|echo"]}]}]
# How long the host is left to settle (closed web views' processes ending, freed memory
# going back) before each reading.
SETTLE_SECONDS = 3


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("test_host")
    parser.add_argument("--windows", type=int, default=300)
    parser.add_argument("--navigations", type=int, default=300)
    parser.add_argument("--warmup", type=int, default=10,
                        help="windows made and closed before the first reading")
    return parser.parse_args()


def settled_sample(host):
    time.sleep(SETTLE_SECONDS)
    return sample(host)


def print_figures(readings, options):
    print(f"{'after':<28} {'RSS MB':>8} {'fds':>5} {'helpers':>7}")
    for stage, figures in readings:
        print(f"{stage:<28} {figures['rss_kb'] / 1024:>8.1f} {figures['fds']:>5} "
              f"{figures['helpers']:>7}")
    (_, start), (_, windows), (_, navigations) = readings
    for what, count, before, after in (("window", options.windows, start, windows),
                                       ("navigation", options.navigations, windows, navigations)):
        growth = after["rss_kb"] - before["rss_kb"]
        print(f"{count} {what}s: RSS {growth / 1024:+.1f} MB ({growth / max(count, 1):+.1f} KB "
              f"each), descriptors {after['fds'] - before['fds']:+d}, "
              f"helpers {after['helpers'] - before['helpers']:+d}")


def main():
    options = arguments()
    harness = load_harness(options.test_host)
    page = (f"churn.html?role=main&warmup={options.warmup}&windows={options.windows}"
            f"&navigations={options.navigations}")
    with harness.xsession.VirtualDisplay(window_manager=True), \
            harness.PageServer(PAGES) as server, harness.temporary_folder() as data_home:
        context = harness.context_for(server, page)
        context["capabilities"] = GRANTS
        timeout = 60 + 5 * (options.windows + options.navigations + options.warmup)
        with harness.HostRun(context, data_home) as host:
            readings = []
            server.wait_report("churn-warm", timeout=timeout)
            readings.append((f"warm-up ({options.warmup} windows)", settled_sample(host)))
            server.push("churn-go", True)
            server.wait_report("churn-windows", timeout=timeout)
            readings.append((f"{options.windows} windows", settled_sample(host)))
            server.push("churn-go", True)
            server.wait_report("churn-navigations", timeout=timeout)
            readings.append((f"{options.navigations} navigations", settled_sample(host)))
            status = host.close()
    print_figures(readings, options)
    print(f"host exit status {status}")


if __name__ == "__main__":
    main()
