#!/usr/bin/env bash
# Builds the benchmarks and the test host, runs the in-process benchmarks, then the bridge
# benchmarks in the real web view under Xvfb. Each web view figure is printed beside a
# baseline measured in the same run, with the ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target json_parse_bench velmora_test_host
build/bench/json_parse_bench
python3 bench/run_bench.py build/tests/host/velmora_test_host
