#!/usr/bin/env bash
# The page's browser test as CTest runs it: run.sh SITE SERVE_BINARY WORK_FOLDER. Installs the
# pinned playwright-core of package-lock.json into WORK_FOLDER (npm ci, again only when the lock
# changed), runs page_test.js there and leaves its screenshot as WORK_FOLDER/page.png. Exits 77
# (skipped) only when there is no site: ./test always builds one (emberpath_build_page).
set -euo pipefail
site=$1 serve=$2 work=$3
if [ ! -f "$site/index.html" ]; then
  echo "no site in $site: build it with: source tools/setup.sh && emberpath_build_page build-web"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules/playwright-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund) >&2
fi
NODE_PATH="$work/node_modules" exec node "$here/page_test.js" "$site" "$serve" "$work/page.png"
