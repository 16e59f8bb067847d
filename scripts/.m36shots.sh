#!/usr/bin/env bash
# Starts the maker under Xvfb in each of its three languages and keeps pictures of its window in
# build/screenshots/<language>/: the menu (main.png), every step of the four book kinds
# (<kind>-step<N>.png) and a few pages with their side panels.
#
# The maker takes its interface language from "Language.sys" beside the program when that file
# names one, else from the system's language (LANG). When build/bin holds a Language.sys, each
# run writes the language's LangID into it and the file is put back afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${QBK_BUILD_DIR:-build}/bin"
out="${QBK_BUILD_DIR:-build}/screenshots"
mkdir -p "$out" && out="$(cd "$out" && pwd)"
[ -x "$bin/QBKMaker" ] || { echo "screenshots: $bin/QBKMaker is not built" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (package xvfb)" >&2; exit 1; }

scratch="$(mktemp -d)"
language_sys="$bin/Language.sys"
if [ -f "$language_sys" ]; then cp -p "$language_sys" "$scratch/Language.sys.saved"; fi
restore() {
  if [ -f "$scratch/Language.sys.saved" ]; then cp -p "$scratch/Language.sys.saved" "$language_sys"; fi
  rm -rf "$scratch"
}
trap restore EXIT

# A private registry store, so the run registers nothing for the user.
export QBK_REGISTRY_DIR="$scratch/registry"
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
unset LC_ALL LC_MESSAGES QT_QPA_PLATFORM

shoot() {  # name locale langid [picture page]
  local name="$1" locale="$2" langid="$3" picture="${4:-main}" page="${5:-}"
  mkdir -p "$out/$name"
  if [ -f "$scratch/Language.sys.saved" ]; then
    printf '[Language]\r\nLangID=%s\r\n' "$langid" > "$language_sys"
  fi
  rm -f "$out/$name/$picture.png"
  LANG="$locale" QBK_SCREENSHOT_STEP="${QBK_SCREENSHOT_STEP:-}" QBK_SCREENSHOT_IMPORT="${QBK_SCREENSHOT_IMPORT:-}" \
    QBK_SCREENSHOT_PICTURES="${QBK_SCREENSHOT_PICTURES:-}" QBK_SCREENSHOT_PROGRESS="${QBK_SCREENSHOT_PROGRESS:-}" \
    QBK_SCREENSHOT_MAGAZINE="${QBK_SCREENSHOT_MAGAZINE:-}" \
    QBK_SCREENSHOT_AUDIO="${QBK_SCREENSHOT_AUDIO:-}" QBK_SCREENSHOT_VIDEO="${QBK_SCREENSHOT_VIDEO:-}" \
    QBK_SCREENSHOT="$out/$name/$picture.png" QBK_SCREENSHOT_PAGE="$page" \
    timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$bin/QBKMaker" || true
  if [ -s "$out/$name/$picture.png" ]; then
    echo "screenshots: $out/$name/$picture.png"
  else
    echo "screenshots: no picture for $name" >&2
    return 1
  fi
}

status=0
resources="$(cd "$bin" && pwd)/QBKResource"
samples="$(cd "$bin" && pwd)/samples"
for language in "zh_CN zh_CN.UTF-8 2052" "zh_TW zh_TW.UTF-8 1028" "en_US en_US.UTF-8 1033"; do
  read -r name locale langid <<<"$language"
  shoot "$name" "$locale" "$langid" main || true
  QBK_SCREENSHOT_STEP="1:1" shoot "$name" "$locale" "$langid" text-book-step1 || true
  QBK_SCREENSHOT_STEP="1:2" shoot "$name" "$locale" "$langid" text-book-step2 || true
  QBK_SCREENSHOT_STEP="1:3" QBK_SCREENSHOT_IMPORT="$samples/sample.txt" shoot "$name" "$locale" "$langid" text-book-step3 || true
  QBK_SCREENSHOT_STEP="2:2" QBK_SCREENSHOT_PICTURES="$resources/Cover" shoot "$name" "$locale" "$langid" magazine-step2 || true
  QBK_SCREENSHOT_STEP="5:1" QBK_SCREENSHOT_IMPORT="$resources/Cover" shoot "$name" "$locale" "$langid" picture-book-step1 || true
  QBK_SCREENSHOT_STEP="5:2" QBK_SCREENSHOT_IMPORT="$resources/Cover" shoot "$name" "$locale" "$langid" picture-book-step2 || true
done
