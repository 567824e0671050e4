#!/usr/bin/env bash
# Builds the benchmarks, the test host and the bare web view, runs the in-process benchmarks,
# then the bridge benchmarks in the real web view under Xvfb. Each web view figure is printed
# beside its floor measured in the same run, with the ratio and its goal.
#   bench/run.sh [--peer] [--peer-dir DIR] [--rounds N] [--only front-end|scale]
# --peer runs the peer harness (default ../shared/bench/peer from the repository root, or
# VELMORA_PEER_DIR) once per round, alternating with ours, and prints our figures beside its
# own; when it is absent the script says so and goes on without it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target json_parse_bench velmora_test_host bare_webview velmora_page_calls
export VELMORA_WEB_EXTENSIONS="$PWD/build/lib/velmora/web-extensions"
build/bench/json_parse_bench
python3 bench/run_bench.py build/tests/host/velmora_test_host build/bench/bare_webview "$@"
