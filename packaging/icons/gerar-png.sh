#!/usr/bin/env bash
# Draws the PNG sizes of the icon from its SVGs (rsvg-convert, package
# librsvg2-bin). Run it after changing an SVG and commit the PNGs: the build
# and the program use them as they are. 16 and 24 px come from drawings made
# on their own pixel grid (lumerio-16.svg, lumerio-24.svg), so the small
# sizes stay sharp; the rest from lumerio.svg, the scalable icon.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24; do
  rsvg-convert -w "$size" -h "$size" "lumerio-$size.svg" -o "lumerio-$size.png"
done
for size in 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" lumerio.svg -o "lumerio-$size.png"
done
