#!/usr/bin/env bash
# Sets up, builds and runs Velmora in development mode against the sample front end in
# demo/, served on http://127.0.0.1:3001/desktop. Without a display it runs under a
# private Xvfb, saves a screenshot of the window to artifacts/velmora.png and closes it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-dev -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_DEVELOPMENT=ON -DVELMORA_TESTS=OFF >/dev/null
# The program finds the web process extension that carries the page's direct calls beside
# itself, where the build tree holds it as an installation does.
cmake --build build-dev --target velmora velmora_page_calls

python3 -m http.server 3001 --bind 127.0.0.1 --directory demo >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT

exec_status=0
python3 scripts/run_app.py build-dev/src/velmora artifacts/velmora.png || exec_status=$?
exit $exec_status
