#!/usr/bin/env bash
# The page's benchmarks in the machine's chromium, on the browser tests' harness:
#   bench/web/run.sh NAME [options...]     (from the source tree's root)
# runs bench/web/NAME_bench.js on build-web/site (EMBERPATH_WEB_SITE to name another), served by
# build/tools/serve/emberpath-serve, with playwright-core installed into build/bench/web (the
# harness takes the native build/app/emberpath too, as the browser tests do).
# Figures go to standard output; nothing is asserted (bench/README.md records them).
set -euo pipefail
name=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
site=${EMBERPATH_WEB_SITE:-$root/build-web/site}
serve=$root/build/tools/serve/emberpath-serve
native=$root/build/app/emberpath
work=$root/build/bench/web
[ -f "$site/index.html" ] || { echo "no site in $site: source tools/setup.sh; emberpath_build_page build-web" >&2; exit 1; }
[ -x "$serve" ] || { echo "no $serve: cmake --build build --target emberpath-serve" >&2; exit 1; }
[ -x "$native" ] || { echo "no $native: cmake --build build --target emberpath" >&2; exit 1; }
"$root/tests/web/browser/install.sh" "$work"
NODE_PATH="$work/node_modules" exec node "$root/bench/web/${name}_bench.js" "$site" "$serve" "$work" "$native" "$@"
