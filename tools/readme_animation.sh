#!/usr/bin/env bash
# Makes the README's animated picture of a run (docs/run.webp) from the game's own frames: the
# driver taps Play on a fresh player's store, lets the run go on, and takes a screenshot every
# tenth of a second of play; img2webp (Debian's webp package, installed when missing) puts them
# together as a looping animated WebP. Usage: tools/readme_animation.sh [OUT.webp]
# (docs/pictures.md). Options through the environment: START (seconds of the run before the first
# frame, 4), SECONDS_SHOWN (8), FPS (10), SIZE (270x480), QUALITY (lossy quality, 0 to 100, 75).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
emberpath_install_packages webp
emberpath_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
emberpath_compile build emberpath emberpath-window

out=${1:-docs/run.webp}
start=${START:-4} shown=${SECONDS_SHOWN:-8} fps=${FPS:-10} size=${SIZE:-270x480} quality=${QUALITY:-75}
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT

count=$((shown * fps))
step=$(awk -v fps="$fps" 'BEGIN { printf "%.6f", 1 / fps }')
{
  echo '{"cmd":"advance","seconds":3}'  # the preloader, then the menu
  echo '{"cmd":"tap","text":"Play"}'
  echo "{\"cmd\":\"advance\",\"seconds\":$start}"
  for ((i = 0; i < count; ++i)); do
    printf '{"cmd":"screenshot","file":"%s/%04d.png"}\n' "$frames" "$i"
    echo "{\"cmd\":\"advance\",\"seconds\":$step}"
  done
  echo '{"cmd":"quit"}'
} | ./build/app/emberpath --headless --driver --memory-prefs --seed 7 --size "$size" >"$frames/answers"
if grep -v '"ok":true' "$frames/answers" >&2; then
  echo "error: the driver refused a request (above)" >&2
  exit 1
fi

delay=$((1000 / fps))
args=()
for file in "$frames"/*.png; do args+=(-d "$delay" "$file"); done
img2webp -loop 0 -lossy -q "$quality" -m 6 "${args[@]}" -o "$out" 2>/dev/null
echo "$out: $count frames of $size at $fps a second, $(stat -c %s "$out") bytes" >&2
