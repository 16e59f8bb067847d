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
shoot zh_CN zh_CN.UTF-8 2052 || status=1
shoot zh_TW zh_TW.UTF-8 1028 || status=1
shoot en_US en_US.UTF-8 1033 || status=1
# The editing page with the text attributes, and the make page.
shoot zh_CN zh_CN.UTF-8 2052 edit 3:0 || status=1
shoot en_US en_US.UTF-8 1033 make 4 || status=1
# The background page, the picture library holding the shipped backgrounds, and the editing
# page's magazine picture panel with the same pictures.
shoot zh_CN zh_CN.UTF-8 2052 background 1 || status=1
export QBK_SCREENSHOT_PICTURES="$(cd "$bin" && pwd)/QBKResource/background"
shoot zh_CN zh_CN.UTF-8 2052 library 2 || status=1
shoot en_US en_US.UTF-8 1033 edit-pictures 3:3 || status=1
unset QBK_SCREENSHOT_PICTURES
# Every step of the four book kinds in the three languages, each kind with its files imported:
# the text book (menu entry 1) with the sample text, the magazine (2) with the shipped covers in
# its picture library, the Flash book (3) with the sample movie and the picture book (5) with the
# shipped covers. Pictures: <language>/<kind>-step<N>.png.
resources="$(cd "$bin" && pwd)/QBKResource"
samples="$(cd "$bin" && pwd)/samples"
for language in "zh_CN zh_CN.UTF-8 2052" "zh_TW zh_TW.UTF-8 1028" "en_US en_US.UTF-8 1033"; do
  read -r name locale langid <<<"$language"
  for kind in "1 text-book 4 $samples/sample.txt" "2 magazine 4" "3 flash-book 2 $samples/sample.swf" \
              "5 picture-book 2 $resources/Cover"; do
    read -r entry title steps import <<<"$kind"
    for ((step = 1; step <= steps; step++)); do
      QBK_SCREENSHOT_STEP="$entry:$step" QBK_SCREENSHOT_IMPORT="${import:-}" \
        QBK_SCREENSHOT_PICTURES="$([ "$entry" = 2 ] && echo "$resources/Cover")" \
        shoot "$name" "$locale" "$langid" "$title-step$step" || status=1
    done
  done
done
# The make page while a book is written (the text book's steps keep the import preview beside
# their pictures as *-dialog.png).
for language in "zh_CN zh_CN.UTF-8 2052" "zh_TW zh_TW.UTF-8 1028" "en_US en_US.UTF-8 1033"; do
  read -r name locale langid <<<"$language"
  QBK_SCREENSHOT_STEP=2:4 QBK_SCREENSHOT_PROGRESS=3/8 shoot "$name" "$locale" "$langid" make-progress || status=1
done
# A magazine page: the samples' pictures by the one-click magazine, a seal and a text box with
# typed text, with the seal panel beside the editor, in the three languages.
for language in "zh_CN zh_CN.UTF-8 2052" "zh_TW zh_TW.UTF-8 1028" "en_US en_US.UTF-8 1033"; do
  read -r name locale langid <<<"$language"
  QBK_SCREENSHOT_STEP=2:3 QBK_SCREENSHOT_MAGAZINE="$samples" \
    shoot "$name" "$locale" "$langid" magazine-page 3:5 || status=1
  QBK_SCREENSHOT_STEP=2:3 QBK_SCREENSHOT_MAGAZINE="$samples" \
    shoot "$name" "$locale" "$langid" magazine-textbox 3:8 || status=1
done
# The magazine's editing step with the audio page recording a chord fed in place of a sound
# input, and the video page with each of its three sections, in the three languages.
for language in "zh_CN zh_CN.UTF-8 2052" "zh_TW zh_TW.UTF-8 1028" "en_US en_US.UTF-8 1033"; do
  read -r name locale langid <<<"$language"
  QBK_SCREENSHOT_STEP=2:3 QBK_SCREENSHOT_AUDIO=1 shoot "$name" "$locale" "$langid" audio 3:6 || status=1
  for section in 1:record 2:screen 3:import; do
    QBK_SCREENSHOT_STEP=2:3 QBK_SCREENSHOT_VIDEO="${section%%:*}" \
      shoot "$name" "$locale" "$langid" "video-${section#*:}" 3:7 || status=1
  done
done
exit $status
