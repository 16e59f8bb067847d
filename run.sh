#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: wraps the shipped sample movie into
# a single-file book and prints its header fields.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
bin=build/bin
out="${TMPDIR:-/tmp}/sample-movie.qbk"
"$bin/qbk" wrap "$bin/samples/sample.swf" -o "$out" --name "Sample movie" --author "QBK Maker"
"$bin/qbk" info "$out"
