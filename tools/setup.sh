# Shared by ./play and ./test: installs the Debian packages the build needs, then configures and
# builds. Sourced, not run.

EMBERPATH_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
)

# The web version's, installed only by what builds it (./test): emscripten, with clang 14, lld,
# binaryen, node and the node modules its tools run on (the SQLite amalgamation comes through the
# npm of that node, not Debian's npm package where node is not Debian's); for the static site
# (frontend/web/assemble_site.cmake, tools/serve), oggenc and ogginfo to make and check its sounds,
# fonttools' pyftsubset to cut its fonts to the game's characters, cpp-httplib to serve it, and
# node to run its service worker in a test; chromium for the page's browser tests and benchmarks
# (tests/web/browser, bench/web, which drive it with playwright-core and never download one).
EMBERPATH_WEB_PACKAGES=(emscripten vorbis-tools fonttools libcpp-httplib-dev nodejs chromium)

# emberpath_missing_packages [packages...]: those of the list (the build's by default) not installed.
emberpath_missing_packages() {
  local missing=() pkg
  [ $# -gt 0 ] || set -- "${EMBERPATH_PACKAGES[@]}"
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  echo "${missing[@]}"
}

# emberpath_install_packages [packages...]: installs those of the list (the build's by default) that
# are missing.
emberpath_install_packages() {
  local missing
  missing=$(emberpath_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root (or sudo) to install: $missing" >&2; return 1; }
    sudo=sudo
  fi
  $sudo apt-get update -q >&2
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing >&2
}

emberpath_install_web_packages() {
  emberpath_install_packages "${EMBERPATH_WEB_PACKAGES[@]}"
}

# emberpath_build_web BUILD_DIR: configures and builds the web build for node (docs/web.md). The
# machine's node may not be Debian's, so emscripten's tools get Debian's node modules.
emberpath_build_web() {
  local dir=$1
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} emcmake cmake -S . -B "$dir" -G Ninja -DEMBERPATH_WEB=ON \
    -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; return 1; }
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} emberpath_compile "$dir" emberpath
}

# emberpath_build_page BUILD_DIR: configures and builds the web build for the browser and its site,
# BUILD_DIR/site (docs/web.md).
emberpath_build_page() {
  local dir=$1
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} emcmake cmake -S . -B "$dir" -G Ninja -DEMBERPATH_WEB=ON \
    -DEMBERPATH_WEB_PAGE=ON -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; return 1; }
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} emberpath_compile "$dir" emberpath-site
}

# emberpath_configure BUILD_DIR [cmake options...]: CMake's own output goes to BUILD_DIR.configure.log
# and is shown only when configuring fails.
emberpath_configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; return 1; }
}

# emberpath_compile BUILD_DIR [targets...]: builds, with ninja's output on standard error (standard
# output belongs to the game) and nothing at all when there was nothing to rebuild (the steps that
# run at every build, the glob check and the build id, say nothing).
emberpath_compile() {
  local dir=$1
  shift
  ninja -C "$dir" "$@" 2>&1 |
    { grep --line-buffered -v -E '^(ninja: Entering directory|ninja: no work to do|\[[0-9]+/[0-9]+\] (Re-checking globbed directories|Digesting the sources for the build id))' || true; } >&2
  return "${PIPESTATUS[0]}"
}

# emberpath_build BUILD_DIR [cmake options...]: configures and builds everything.
emberpath_build() {
  emberpath_configure "$@" && emberpath_compile "$1"
}

# emberpath_ctest BUILD_DIR: runs every test of BUILD_DIR. Prints a line per test program, the
# failed tests with their output, and a closing line; the whole log is kept in BUILD_DIR/test.log.
emberpath_ctest() {
  local dir=$1 log=$1/test.log status=0
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" >"$log" 2>&1 || status=$?
  ctest --test-dir "$dir" -N -V >"$dir/test-list.log" 2>&1 || true
  awk -f tools/test_summary.awk "$dir/test-list.log" "$log"
  echo "full log: $log"
  return "$status"
}

# emberpath_fuzz BUILD_DIR SECONDS: runs every fuzz target of BUILD_DIR for SECONDS on its committed
# corpus (tests/fuzz/corpus/NAME), all at once. Fails on any crash, hang, leak or sanitizer report,
# showing that target's log; the input that did it is kept as BUILD_DIR/fuzz-NAME-crash-... (or
# -timeout-, -leak-, -oom-). What a run finds goes to a scratch folder, not into the corpus.
emberpath_fuzz() {
  local dir=$1 seconds=$2 target name scratch failed=0
  local names=() pids=()
  scratch=$(mktemp -d)
  for target in "$dir"/tests/fuzz/fuzz-*; do
    name=${target##*/fuzz-}
    mkdir -p "$scratch/$name"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/fuzz-$name-" "$scratch/$name" "tests/fuzz/corpus/$name" >"$dir/fuzz-$name.log" 2>&1 &
    names+=("$name")
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "fuzz-${names[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$dir/fuzz-${names[$i]}.log" | grep -o '[0-9]*$') inputs, no fault"
    else
      echo "fuzz-${names[$i]} found a fault ($dir/fuzz-${names[$i]}.log):" >&2
      tail -n 60 "$dir/fuzz-${names[$i]}.log" >&2
      failed=1
    fi
  done
  rm -rf "$scratch"
  return "$failed"
}
