#!/usr/bin/env bash
# Installs what is missing and builds, then:
# - with a display ($DISPLAY or $WAYLAND_DISPLAY): starts the maker, build/bin/QBKMaker;
# - without one: composes the example books (text book, magazine, Flash book) with the page
#   editor through qbkscript, wraps the sample movie with qbk, prints what each book holds,
#   writes pictures of the maker's window at every step in the three languages under Xvfb
#   (scripts/screenshots.sh), and says where the books and the pictures are.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
bin="$PWD/build/bin"
# The web engine of the menu movie refuses its sandbox for root.
if [ "$(id -u)" = 0 ] && [ -z "${QTWEBENGINE_CHROMIUM_FLAGS:-}" ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/QBKMaker"
fi

out="${TMPDIR:-/tmp}/qbk-samples"
mkdir -p "$out"
# The editor control is registered in a registry store of the samples' own.
export QBK_REGISTRY_DIR="$out/registry"
for script in text-book magazine flash-book; do
  "$bin/qbkscript" -D OutDir="$out/" "$bin/scripts/$script.qbks" > "$out/$script.log"
done
"$bin/qbk" wrap "$bin/samples/sample.swf" -o "$out/sample-movie.qbk" --name "Sample movie" \
  --author "QBK Maker"
"$bin/qbk" info "$out"/*.qbk
unset QBK_REGISTRY_DIR
shots="$PWD/build/screenshots"
shots_status=0
scripts/screenshots.sh > "$out/screenshots.log" 2>&1 || shots_status=$?
echo "Books written to $out"
if [ "$shots_status" = 0 ]; then
  echo "Pictures of the maker's window at every step: $shots/<language>/ (zh_CN, zh_TW, en_US)"
else
  echo "Some pictures of the maker's window are missing (see $out/screenshots.log): $shots/" >&2
fi
exit "$shots_status"
