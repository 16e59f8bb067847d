#!/usr/bin/env bash
# The sanitizer leg: builds the container library's fuzz targets with clang, address and
# undefined-behaviour sanitizers, writes the seed corpus, and runs each target for a while.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build_dir="${QBK_FUZZ_BUILD_DIR:-build-fuzz}"
if [ ! -f "$build_dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQBK_BUILD_FUZZ=ON -DQBK_SANITIZE=ON -DQBK_BUILD_TESTS=OFF -DQBK_BUILD_BENCH=OFF \
    -DQBK_FUZZ_ONLY=ON
fi
cmake --build "$build_dir" -j "$(nproc)" --target fuzz_all
seeds="$build_dir/fuzz/seeds"
"$build_dir/fuzz/make_fuzz_seeds" "$seeds"
# Named crash fixtures of the damaged-book table are seeds too.
[ -d tests/container/data/damaged ] && cp tests/container/data/damaged/* "$seeds"/ 2>/dev/null || true
# Documents of the page editor (fuzz/seeds/document/).
cp fuzz/seeds/document/* "$seeds"/ 2>/dev/null || true
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
runs="$build_dir/fuzz-runs"
mkdir -p "$runs"
status=0
for target in "$build_dir"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$runs/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name: ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$runs/$name-" "$corpus" "$seeds" 2> "$runs/$name.log"; then
    echo "$name FAILED; see $runs/$name.log"; tail -40 "$runs/$name.log"; status=1
  else
    grep -E '^Done [0-9]+ runs' "$runs/$name.log" || tail -2 "$runs/$name.log"
  fi
done
exit $status
