#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: composes the three example books
# (text book, magazine, Flash book) with the page editor through qbkscript, wraps the sample
# movie with qbk, and prints what each book holds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
bin="$PWD/build/bin"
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
echo "Books written to $out"
