#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
# The sanitizer leg: each fuzz target for a short while (QBK_FUZZ_SECONDS=0 skips it).
fuzz_seconds="${QBK_FUZZ_SECONDS:-15}"
if [ "$fuzz_seconds" != 0 ]; then
  scripts/fuzz.sh "$fuzz_seconds"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${QBK_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" --timeout 300
