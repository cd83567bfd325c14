#!/usr/bin/env bash
# Renders the default call screen (slide and buttons), the home screen and the scheduler
# with the galleries and compares every picture, pixel for pixel, with the pictures they
# rendered before (tests/scenes/pixels.sha256 keeps a digest of each one's pixels, all but
# the status bar's strip, whose clock shows the time of the run): a change to how a scene
# is built must not change how it looks.
#
#   scripts/compare-scene-pictures.sh [BUILD_DIR]            # compare (build)
#   scripts/compare-scene-pictures.sh [BUILD_DIR] --update   # keep the new pictures' digests
#   scripts/compare-scene-pictures.sh --digest DIR            # digests of pictures kept in DIR
#
# A deliberate change of look renders once with --update and commits the new digests. A
# failing run keeps what it rendered when QUIBO_SCENES_OUT names a folder, to look at.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
update=${2:-}
if [ "$build" = "--digest" ]; then
  rendered=$update update=--update
fi
manifest=tests/scenes/pixels.sha256
export QUIBO_RESOURCES=$PWD/resources
# The settings screen shows the build number, which every commit moves on.
export QUIBO_GALLERY_BUILD_NUMBER=1
# The recorded pictures are the English screens, whatever the caller's language.
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES

if [ "$build" != "--digest" ]; then
  rendered=${QUIBO_SCENES_OUT:-}
  if [ -z "$rendered" ]; then
    rendered=$(mktemp -d /tmp/quibo-scenes-XXXXXX)
    trap 'rm -rf "$rendered"' EXIT
  fi
  mkdir -p "$rendered"
  "$build/tools/call-gallery/quibo-call-gallery" --out "$rendered/call" >/dev/null
  "$build/tools/call-gallery/quibo-call-gallery" --out "$rendered/call-buttons" --buttons >/dev/null
  "$build/tools/home-gallery/quibo-home-gallery" --out "$rendered/home" >/dev/null
  "$build/tools/shell-gallery/quibo-shell-gallery" --out "$rendered/shell" >/dev/null
fi
mkdir -p "$(dirname "$manifest")"

python3 - "$manifest" "$rendered" "$update" <<'PY'
import hashlib, pathlib, sys, zlib

# The status bar's clock shows the time the gallery ran: the strip it sits in is left out.
STATUS_BAR_POINTS = 60


def pixels(path):
    """A digest of the PNG's size and its rows of pixels below the status bar strip."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, header, idat = 8, b"", b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width = int.from_bytes(header[0:4], "big")
    depth, colour = header[8], header[9]
    if depth != 8 or colour not in (2, 6):
        raise ValueError(f"{path}: not 8-bit RGB or RGBA")
    row = 1 + width * (4 if colour == 6 else 3)  # the filter byte and the pixels
    # The folder names the screen in points ("390x844"); the picture is at its scale.
    points = int(path.parent.name.split("x")[0])
    skipped = STATUS_BAR_POINTS * width // points
    # A filtered row depends on its own pixels and the row above it only, so the filtered
    # rows after the first one kept stand for the pixels from there down.
    return hashlib.sha256(header + zlib.decompress(idat)[(skipped + 1) * row:]).hexdigest()


manifest, rendered, update = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
got = {str(p.relative_to(rendered)): pixels(p) for p in sorted(rendered.rglob("*.png"))}
if update == "--update":
    manifest.write_text("".join(f"{digest}  {name}\n" for name, digest in got.items()))
    print(f"compare-scene-pictures: kept the pixels of {len(got)} pictures in {manifest}")
    sys.exit(0)
expected = dict(reversed(line.split("  ", 1)) for line in manifest.read_text().splitlines())
failures = [f"missing: {name}" for name in expected if name not in got]
failures += [f"new, not in {manifest}: {name}" for name in got if name not in expected]
failures += [f"differs: {name}" for name in expected if name in got and got[name] != expected[name]]
for line in failures:
    print("compare-scene-pictures:", line)
print(f"compare-scene-pictures: {len(expected) - len(failures)} of {len(expected)} pictures identical")
sys.exit(1 if failures else 0)
PY
