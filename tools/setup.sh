# Shared by ./play and ./test: installs the Debian packages the build needs, then configures and
# builds. Sourced, not run.

EMBERPATH_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
)

emberpath_missing_packages() {
  local missing=() pkg
  for pkg in "${EMBERPATH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  echo "${missing[@]}"
}

emberpath_install_packages() {
  local missing
  missing=$(emberpath_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root (or sudo) to install: $missing" >&2; return 1; }
    sudo=sudo
  fi
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
}

# emberpath_build BUILD_DIR [cmake options...]
emberpath_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  ninja -C "$dir"
}
