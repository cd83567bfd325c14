#!/usr/bin/env bash
# Draws every SVG icon in resources/icons as NAME@2x.png and NAME@3x.png beside it, with
# the app's own SVG renderer. Run it after adding or changing an icon; the app tests check
# that the pictures match their SVGs.
#
#   tools/render-icons.sh [BUILD_DIR]     (default: build)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
cmake --build "$BUILD" --target quibo-render-icons
"$BUILD/tools/render-icons/quibo-render-icons" "$ROOT/resources/icons"
