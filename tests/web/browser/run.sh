#!/usr/bin/env bash
# A browser test of the page as CTest runs it: run.sh NAME SITE SERVE_BINARY WORK_FOLDER
# NATIVE_BINARY COLLECTOR_BINARY runs NAME_test.js (NATIVE_BINARY: the native game, for the tests
# that compare; COLLECTOR_BINARY: emberpath-collector, for the page's analytics delivery) on the
# pinned playwright-core, installed into WORK_FOLDER (install.sh); the test leaves its pictures in
# WORK_FOLDER. Exits 77 (skipped) only when there is no site: ./test always builds one
# (emberpath_build_page).
set -euo pipefail
name=$1 site=$2 serve=$3 work=$4 native=$5 collector=$6
if [ ! -f "$site/index.html" ]; then
  echo "no site in $site: build it with: source tools/setup.sh && emberpath_build_page build-web"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
"$here/install.sh" "$work"
NODE_PATH="$work/node_modules" exec node "$here/${name}_test.js" "$site" "$serve" "$work" "$native" "$collector"
