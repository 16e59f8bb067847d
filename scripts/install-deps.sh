#!/usr/bin/env bash
# Installs the Debian packages that the build, the programs and the tests need.
# Runs apt-get update only when something is missing. The one place for package names.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # book export and import: EPUB checking (tests), DOCX/ODT/HTML/Markdown import, PDF page counts
  epubcheck pandoc poppler-utils
  # container library
  libssl-dev libopencc-dev libopencc-data libuchardet-dev
  # editor, maker, tools
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins libgl-dev libmp3lame-dev
  zlib1g-dev liblzma-dev uuid-dev libzip-dev libxml2-dev libsndfile1-dev
  # Flash playback (web engine), Qt's own translations, spectrum
  qt6-webengine-dev qt6-translations-l10n libfftw3-dev
  # music preview and recording: MP3, WMA, MIDI through GStreamer
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  timgm6mb-soundfont
  # data generators: pictures (Pillow), synthesized music (NumPy), MP3 encoding (LAME)
  python3-pil python3-numpy lame
  # Chinese text in the editor and the dialogs
  fonts-dejavu-core fonts-wqy-microhei
  # faster rebuilds
  ccache
  # running the GUI headless (screenshots)
  xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages, pinned by their lock files: Ruffle for the Flash player's web view.
root="$(cd "$(dirname "$0")/.." && pwd)"
for folder in platform/qt/engine; do
  # npm ls fails when a locked package is missing or of another version.
  if ! (cd "$root/$folder" && npm ls --depth=0 >/dev/null 2>&1); then
    echo "Installing the npm packages of $folder"
    (cd "$root/$folder" && npm ci --no-audit --no-fund --ignore-scripts)
  fi
done
