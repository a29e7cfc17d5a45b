#!/usr/bin/env bash
# install.sh WORK_FOLDER: installs the pinned playwright-core of package-lock.json into WORK_FOLDER
# (npm ci, again only when the lock changed), for the browser tests and the page's benchmarks.
set -euo pipefail
work=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
# One install for all the tests, which CTest may run at once: the first takes the lock.
exec 9>"$work/.npm-lock"
flock 9
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules/playwright-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund) >&2
fi
flock -u 9
