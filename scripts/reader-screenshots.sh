#!/usr/bin/env bash
# Pictures of QBKReader's window under Xvfb: the library, and one spread of each book kind
# (text in lines, text in columns, picture book, magazine, Flash book), made from the sample
# files with build/bin/qbk. Writes build/screenshots/reader/*.png.
#
#   scripts/reader-screenshots.sh          (QBK_BUILD_DIR picks another build folder)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/${QBK_BUILD_DIR:-build}"
bin="$build/bin"
samples="$root/data/samples"
out="$build/screenshots/reader"
[ -x "$bin/QBKReader" ] && [ -x "$bin/qbk" ] ||
  { echo "reader-screenshots.sh: build QBKReader and qbk first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "reader-screenshots.sh: xvfb-run is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shelf="$work/home/Reader/QBK"
mkdir -p "$shelf" "$out"
# A private registry store and the book folder of a private reader home.
export QBK_REGISTRY_DIR="$work/registry" QBK_READER_DIR="$work/home"
export LC_ALL=C.UTF-8

qbk() { "$bin/qbk" "$@" >/dev/null 2>&1; }
qbk text "$samples/sample.txt" -o "$shelf/Lighthouse.QBK" --name "The Lighthouse Keeper" \
  --author "Lin Wen" --size 20 --cover "$samples/cover.bmp" --back-cover "$samples/backcover.bmp" \
  --background-left "$samples/background.bmp" --background-right "$samples/background.bmp"
# Columns read right to left: the Chinese part of the sample, a few times over.
for _ in 1 2 3 4 5 6; do grep -P '[\x{4e00}-\x{9fff}]' "$samples/sample.txt"; done >"$work/columns.txt"
qbk text "$work/columns.txt" -o "$shelf/Columns.QBK" --name "灯塔看守人的笔记" \
  --author "林文" --size 22 --vertical --cover "$samples/cover.bmp"
qbk pictures "$samples/picture1.bmp" "$samples/picture2.bmp" "$samples/picture3.bmp" \
  -o "$shelf/Pictures.QBK" --name "Harbour Pictures" --author "Ann" --cover "$samples/cover.bmp"
qbk wrap "$samples/sample.swf" -o "$shelf/Movie.QBK" --name "Harbour Movie" --author "Kim"

# A magazine: page halves of 440 x 630 as the editor writes them, with its cover.
/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image, ImageDraw
work = sys.argv[1]
colours = [(196, 72, 60), (60, 120, 190), (230, 180, 60), (70, 150, 110)]
for i, colour in enumerate(colours + [(40, 40, 60)]):
    page = Image.new("RGB", (440, 630), (250, 248, 240))
    draw = ImageDraw.Draw(page)
    draw.rectangle([30, 40, 410, 330], fill=colour)
    for line in range(10):
        draw.rectangle([30, 360 + line * 24, 410 - (line % 3) * 60, 372 + line * 24], fill=(120, 120, 120))
    name = "cover" if i == len(colours) else "page%d" % i
    page.save("%s/%s.jpg" % (work, name), quality=90)
PY
qbk pictures "$work/page0.jpg" "$work/page1.jpg" "$work/page2.jpg" "$work/page3.jpg" \
  -o "$shelf/Magazine.QBK" --name "Harbour Monthly" --author "Editors" --cover "$work/cover.jpg"

shot() {  # picture-name [QBKReader arguments]
  local name="$1"; shift
  QBK_SCREENSHOT="$out/$name.png" xvfb-run -a -s "-screen 0 1280x900x24" \
    "$bin/QBKReader" "$@" >/dev/null 2>&1
  echo "wrote $out/$name.png"
}
shot library
shot text-lines --page 1 "$shelf/Lighthouse.QBK"
shot text-columns --page 1 "$shelf/Columns.QBK"
shot pictures --page 1 "$shelf/Pictures.QBK"
shot magazine --page 1 "$shelf/Magazine.QBK"
shot flash "$shelf/Movie.QBK"
