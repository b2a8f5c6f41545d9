#!/usr/bin/env bash
# Regenerates the program's pictures from their drawings (run by hand after
# changing a drawing; the results are committed). Needs ImageMagick 6 with SVG
# support and python3. Refuses to overwrite: remove the old files first.
set -euo pipefail
cd "$(dirname "$0")/.."
im=convert-im6.q16
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for size in 32 48 128 256; do
    dir=icons/hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    [ -e "$dir/app.taskgrid.Taskgrid.png" ] && { echo "exists: $dir/app.taskgrid.Taskgrid.png"; exit 1; }
    "$im" -background none -density 384 icons/app.taskgrid.Taskgrid.svg -resize ${size}x${size} \
        -strip "PNG32:$dir/app.taskgrid.Taskgrid.png"
done

"$im" -background none tools/hand-pointer.svg -resize 32x32 -depth 8 "rgba:$tmp/hand.rgba"
python3 tools/pack-icon.py cur 32 32 "$tmp/hand.rgba" program/HAND-M.CUR 11 1
"$im" -background none tools/drag-pointer.svg -resize 32x32 -depth 8 "rgba:$tmp/drag.rgba"
python3 tools/pack-icon.py ico 32 32 "$tmp/drag.rgba" program/drag.ico
