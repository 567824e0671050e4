"""Runs the bridge benchmarks in the real web view under a private Xvfb and prints each
figure beside its baseline from the same run (a bare fetch to a scheme handler that
answers a constant of the same size) with the ratio.

usage: run_bench.py TEST_HOST
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
os.environ["VELMORA_TEST_HOST"] = os.path.abspath(sys.argv[1])
import harness  # noqa: E402

GRANTS = [{"identifier": "bench", "windows": ["main"], "local": True,
           "permissions": ["core:event:default",
                           {"commands": ["plugin:velmora-test|echo", "plugin:velmora-test|large"]}]}]


def run_page(server, page):
    context = harness.context_for(server, page)
    context["capabilities"] = GRANTS
    with harness.temporary_folder() as data_home, harness.HostRun(context, data_home) as host:
        result = server.wait_report("bench", timeout=600, count=len(server.reports.get("bench", [])) + 1)
        host.close()
    if "error" in result:
        raise RuntimeError(f"{page}: {result['error']}")
    return result


def print_round_trips(result):
    trips = result["roundTrips"]
    print(f"round trips/s over {result['transport']:<15} {trips['bridge']:>9.0f}   "
          f"baseline {trips['baseline']:>9.0f}   ratio {trips['bridge'] / trips['baseline']:.2f}")


def print_large(result):
    for entry in result["large"]:
        size = f"{entry['size'] >> 20} MB {entry['kind']}"
        print(f"  {size:<12} answer over {result['transport']:<15} {entry['bridge'] * 1000:>8.1f} ms"
              f"   baseline {entry['baseline'] * 1000:>8.1f} ms   ratio {entry['bridge'] / entry['baseline']:.2f}")


def main():
    pages = os.path.join(HERE, "pages")
    with harness.xsession.VirtualDisplay(), harness.PageServer(pages) as server:
        custom = run_page(server, "bench.html")
        posted = run_page(server, "bench.html?csp&transport=post-message")
    print_round_trips(custom)
    print_round_trips(posted)
    print("time to deliver large answers (best of 3):")
    print_large(custom)
    print_large(posted)
    events = custom["events"]["perSecond"]
    baseline = custom["roundTrips"]["baseline"]
    print(f"events/s from emit to a page listener {events:>9.0f}   "
          f"baseline {baseline:>9.0f}   ratio {events / baseline:.2f}")


if __name__ == "__main__":
    main()
