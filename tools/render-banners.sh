#!/usr/bin/env bash
# Renders the call styles' banners (resources/images/im_theme_banner_*.png and @3x) from
# the real call screens with the theme gallery, headless: each style's screen in the state
# that tells it apart, as a small phone on a blurred copy of itself, at the size of the
# theme picker's card picture. Run it after changing a call screen and commit the pictures
# with the change; optipng shrinks them when it is installed.
#
#   tools/render-banners.sh [BUILD_DIR]     (default: build)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
cmake --build "$BUILD" --target quibo-theme-gallery
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
QUIBO_RESOURCES="$ROOT/resources" "$BUILD/tools/theme-gallery/quibo-theme-gallery" --banners "$WORK" >/dev/null
if command -v optipng >/dev/null; then
  optipng -quiet -o2 -strip all "$WORK"/im_theme_banner_*.png
fi
# All rendered before any is replaced, so a failed run leaves the committed set whole.
mv "$WORK"/im_theme_banner_*.png "$ROOT/resources/images/"
ls "$ROOT"/resources/images/im_theme_banner_*.png | wc -l | xargs echo "render-banners: pictures:"
