#!/usr/bin/env bash
# Draws the app icon's PNG sizes from its SVG (app/desktop/io.github.quibo.Quibo.svg) into
# app/desktop/icons/<N>x<N>/apps/, where the install puts them into the hicolor icon theme.
# Run it after changing the SVG; the PNGs are committed so building needs no rsvg-convert.
set -euo pipefail
cd "$(dirname "$0")/.."
id=io.github.quibo.Quibo
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "app/desktop/icons/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "app/desktop/$id.svg" -o "app/desktop/icons/${size}x${size}/apps/$id.png"
done
echo "render-app-icon: drew $(ls app/desktop/icons | wc -l) sizes"
