#!/usr/bin/env python3
"""Draws the placeholder pictures in resources/images/.

Each picture is an SVG written here (sizes in points) and rasterised with rsvg-convert at
1x (<name>.png) and 3x (<name>@3x.png); optipng shrinks the files when it is installed.
Only generic shapes and colour schemes: no logos, no service names.

    tools/make-images.py              all pictures
    tools/make-images.py ic_contact   only the named ones

Needs python3 and rsvg-convert (librsvg2-bin); optipng is optional.
"""

import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT_DIR = ROOT / "resources" / "images"
SCALES = (1, 3)


# --- SVG helpers --------------------------------------------------------------------


def svg(width, height, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}"><defs>{defs}</defs>{body}</svg>'
    )


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    """A linear gradient in object-bounding-box units; stops are (offset, colour, opacity)."""
    return (
        f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
        + "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
        + "</linearGradient>"
    )


def glow(gid, colour, opacity):
    """A radial gradient fading from `colour` to transparent: a soft light blob."""
    return (
        f'<radialGradient id="{gid}">'
        f'<stop offset="0" stop-color="{colour}" stop-opacity="{opacity}"/>'
        f'<stop offset="0.55" stop-color="{colour}" stop-opacity="{opacity * 0.4}"/>'
        f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/>'
        "</radialGradient>"
    )


def rect(x, y, w, h, fill, rx=0, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" {extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {extra}/>'


def person(cx, cy, size, colour):
    """A generic head-and-shoulders silhouette centred on (cx, cy), `size` wide."""
    head = circle(cx, cy - size * 0.17, size * 0.19, colour)
    shoulders = (
        f'<path d="M {cx - size * 0.36} {cy + size * 0.42} '
        f"C {cx - size * 0.36} {cy + size * 0.12} {cx - size * 0.2} {cy + size * 0.06} {cx} {cy + size * 0.06} "
        f"C {cx + size * 0.2} {cy + size * 0.06} {cx + size * 0.36} {cy + size * 0.12} {cx + size * 0.36} {cy + size * 0.42} "
        f'Z" fill="{colour}"/>'
    )
    return head + shoulders


# --- pictures -----------------------------------------------------------------------


def ic_contact():
    """Grey person on a light circle, cut to the circle like an avatar."""
    s = 120
    defs = linear("bg", [(0, "#EEEEF2", 1), (1, "#DCDCE2", 1)]) + '<clipPath id="round">' + circle(60, 60, 60, "#000") + "</clipPath>"
    body = circle(60, 60, 60, "url(#bg)") + f'<g clip-path="url(#round)">{person(60, 66, 112, "#A3A3AC")}</g>'
    return s, s, svg(s, s, body, defs)


def im_wallpaper_call():
    """A soft abstract wallpaper: a dusk gradient with a few large blurred colour blobs."""
    w, h = 390, 844
    defs = (
        linear("sky", [(0, "#27305A", 1), (0.55, "#5A4A8C", 1), (1, "#D98E7A", 1)])
        + glow("g1", "#7FB7E8", 0.55)
        + glow("g2", "#F2A07B", 0.5)
        + glow("g3", "#B07CD8", 0.45)
    )
    body = (
        rect(0, 0, w, h, "url(#sky)")
        + f'<ellipse cx="70" cy="170" rx="300" ry="260" fill="url(#g1)"/>'
        + f'<ellipse cx="360" cy="520" rx="280" ry="300" fill="url(#g3)"/>'
        + f'<ellipse cx="120" cy="820" rx="340" ry="260" fill="url(#g2)"/>'
    )
    return w, h, svg(w, h, body, defs)


# Call-ended wallpapers: one per screen height, each a calm dark gradient in its own shade
# (top colour, bottom colour, glow) so a glance, or a test, tells them apart.
HANG_WALLPAPERS = {
    "im_wallpapaer_hang_se": ((320, 568), ("#22303F", "#0A0E14", "#3C5A78")),
    "im_wallpapaer_hang_8": ((375, 667), ("#26303A", "#0B0F12", "#4A6272")),
    "im_wallpapaer_hang_8p": ((414, 736), ("#2A2C3E", "#0C0C14", "#55567E")),
    "im_wallpapaer_hang_x": ((375, 812), ("#1F3336", "#091213", "#3E6A6C")),
    "im_wallpapaer_hang_xmax": ((414, 896), ("#30283A", "#100B12", "#6A4E78")),
}


def hang_wallpaper(size, shades):
    (w, h), (top, bottom, light) = size, shades
    defs = linear("bg", [(0, top, 1), (1, bottom, 1)]) + glow("g", light, 0.35)
    body = rect(0, 0, w, h, "url(#bg)") + f'<ellipse cx="{w * 0.5}" cy="{h * 0.18}" rx="{w * 0.9}" ry="{h * 0.35}" fill="url(#g)"/>'
    return w, h, svg(w, h, body, defs)


# The theme banners (im_theme_banner_*) are not drawn here: they are pictures of the real
# call screens, rendered by the theme gallery (tools/render-banners.sh).


# --- WhatsApp-style call pictures -------------------------------------------------------

# Small outline doodles in a 20 x 20 box, drawn with one stroke each: the chat wallpaper
# scatters them over a dark canvas.
DOODLES = [
    "M10 2L12.4 7.4L18 8L13.8 11.8L15 17.6L10 14.6L5 17.6L6.2 11.8L2 8L7.6 7.4Z",  # star
    "M10 17C4 12.6 2 10 2 7C2 4.6 3.8 3 6 3C7.8 3 9.2 4 10 5.4C10.8 4 12.2 3 14 3C16.2 3 18 4.6 18 7C18 10 16 12.6 10 17Z",  # heart
    "M5 15C2.8 15 1.5 13.6 1.5 11.8C1.5 10 3 8.6 4.8 8.7C5.3 6.2 7.4 4.5 10 4.5C12.8 4.5 15 6.5 15.3 9.1C17.1 9.2 18.5 10.6 18.5 12.1C18.5 13.7 17.2 15 15.5 15Z",  # cloud
    "M7 16A3 2.4 0 1 1 7 15.9M10 15.5L10 3L17 1.5L17 13M17 13A3 2.4 0 1 1 17 12.9",  # note
    "M10 3A7 7 0 1 1 9.9 3M7 8L7 9M13 8L13 9M6.5 12C8.5 14.5 11.5 14.5 13.5 12",  # smile
    "M4 7L16 7L15 17L5 17ZM16 9C18.5 9 18.5 13 15.6 13M7 2C6 3.5 8 4.5 7 6M11 2C10 3.5 12 4.5 11 6",  # cup
    "M2 10L18 3L13 18L10 12ZM10 12L18 3",  # paper plane
    "M3 17C3 8 9 3 17 3C17 11 12 17 3 17ZM3 17L12 8",  # leaf
    "M2 10L5 6L8 10L11 6L14 10L17 6",  # zigzag
    "M10 2L10 18M2 10L18 10M4.5 4.5L15.5 15.5M15.5 4.5L4.5 15.5",  # sparkle
    "M3 6L17 6L17 15L3 15ZM3 6L10 11L17 6",  # envelope
    "M6 3A4 4 0 1 1 5.9 3M14 9A4 4 0 1 1 13.9 9M4 17L8 13",  # bubbles
]


def doodle_tile(size, colour, seed):
    """A square of doodles placed on a loose grid with a little jitter and turn."""
    import random

    rng = random.Random(seed)
    cells = 4
    step = size / cells
    body = ""
    for row in range(cells):
        for column in range(cells):
            shape = DOODLES[rng.randrange(len(DOODLES))]
            x = column * step + step / 2 + rng.uniform(-step * 0.18, step * 0.18)
            y = row * step + step / 2 + rng.uniform(-step * 0.18, step * 0.18)
            scale = rng.uniform(0.8, 1.15)
            turn = rng.uniform(-35, 35)
            body += (
                f'<path d="{shape}" fill="none" stroke="{colour}" stroke-width="1.3" '
                f'stroke-linecap="round" stroke-linejoin="round" '
                f'transform="translate({x:.1f} {y:.1f}) rotate({turn:.0f}) scale({scale:.2f}) translate(-10 -10)"/>'
            )
    return body


def im_bg_whatsapp():
    """The chat wallpaper behind an answered call: doodles on the dark canvas."""
    w, h, tile = 390, 844, 150
    defs = (
        f'<pattern id="doodles" width="{tile}" height="{tile}" patternUnits="userSpaceOnUse">'
        + doodle_tile(tile, "#22323B", seed=7)
        + "</pattern>"
        + linear("shade", [(0, "#000000", 0.25), (0.3, "#000000", 0), (0.75, "#000000", 0), (1, "#000000", 0.35)])
    )
    body = rect(0, 0, w, h, "#0B141A") + rect(0, 0, w, h, "url(#doodles)") + rect(0, 0, w, h, "url(#shade)")
    return w, h, svg(w, h, body, defs)


def im_avatar_whatsapp():
    """The default avatar of a caller without a photo: a pale person on a grey-blue disc."""
    s = 120
    defs = '<clipPath id="round">' + circle(60, 60, 60, "#000") + "</clipPath>"
    body = circle(60, 60, 60, "#6A7C85") + f'<g clip-path="url(#round)">{person(60, 68, 118, "#CFD8DC")}</g>'
    return s, s, svg(s, s, body, defs)


# Viber and Zoom


def im_viber_bg():
    """Viber's answered-call background: a deep purple gradient with soft light blobs."""
    w, h = 390, 844
    defs = (
        linear("purple", [(0, "#7360F2", 1), (0.55, "#5842C0", 1), (1, "#3E2A8C", 1)], x1=0.2, y1=0, x2=0.8, y2=1)
        + glow("blobTop", "#B9A8FF", 0.45)
        + glow("blobLow", "#2A1C6E", 0.6)
    )
    body = (
        rect(0, 0, w, h, "url(#purple)")
        + f'<ellipse cx="300" cy="170" rx="260" ry="220" fill="url(#blobTop)"/>'
        + f'<ellipse cx="80" cy="700" rx="300" ry="260" fill="url(#blobLow)"/>'
    )
    return w, h, svg(w, h, body, defs)


def im_avatar_zoom():
    """The meeting view's picture of a caller without a photo: a pale person on a grey tile."""
    s = 160
    defs = '<clipPath id="tile">' + rect(0, 0, s, s, "#000", rx=28) + "</clipPath>"
    body = rect(0, 0, s, s, "#4A4D52", rx=28) + f'<g clip-path="url(#tile)">{person(80, 90, 150, "#C9CCD1")}</g>'
    return s, s, svg(s, s, body, defs)


# --- Messenger and Telegram ----------------------------------------------------------


def im_facebook_avatar():
    """The default avatar of a Messenger caller without a photo: a pale person on a
    blue-to-violet field, which also makes the blurred ringing background."""
    s = 300
    defs = linear("field", [(0, "#3A7BFF", 1), (0.55, "#7A4DF0", 1), (1, "#C24BD0", 1)], 0, 0, 1, 1)
    body = rect(0, 0, s, s, "url(#field)") + person(150, 170, 290, "#E9E4FF")
    return s, s, svg(s, s, body, defs)


def im_tg_bg():
    """The answered call's background: soft blue-violet blends drifting into each other."""
    w, h = 390, 844
    spots = [(60, 120, "#568FD6"), (340, 260, "#A667D5"), (80, 600, "#7664DA"), (330, 760, "#626ED5")]
    defs = ""
    body = rect(0, 0, w, h, "#6A78D8")
    for index, (cx, cy, colour) in enumerate(spots):
        defs += (
            f'<radialGradient id="spot{index}" cx="{cx}" cy="{cy}" r="420" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0" stop-color="{colour}" stop-opacity="1"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>'
        )
        body += rect(0, 0, w, h, f"url(#spot{index})")
    return w, h, svg(w, h, body, defs)


def all_pictures():
    pictures = {
        "ic_contact": ic_contact,
        "im_wallpaper_call": im_wallpaper_call,
        "im_bg_whatsapp": im_bg_whatsapp,
        "im_avatar_whatsapp": im_avatar_whatsapp,
        # Viber and Zoom
        "im_viber_bg": im_viber_bg,
        "im_avatar_zoom": im_avatar_zoom,
        # Messenger and Telegram
        "im_facebook_avatar": im_facebook_avatar,
        "im_tg_bg": im_tg_bg,
    }
    for name, (size, shades) in HANG_WALLPAPERS.items():
        pictures[name] = lambda size=size, shades=shades: hang_wallpaper(size, shades)
    return pictures


# --- output -------------------------------------------------------------------------


def png_size(path):
    """Width and height from a PNG's header."""
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"make-images: {path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def render(name, width, height, source, work):
    svg_path = work / f"{name}.svg"
    svg_path.write_text(source)
    for scale in SCALES:
        suffix = "" if scale == 1 else f"@{scale}x"
        out = OUT_DIR / f"{name}{suffix}.png"
        # Rendered in the work folder and moved into place, so a failed run leaves the
        # previous picture intact.
        tmp = work / out.name
        subprocess.run(["rsvg-convert", "-w", str(width * scale), "-h", str(height * scale), "-o", str(tmp), str(svg_path)], check=True)
        if shutil.which("optipng"):
            subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", str(tmp)], check=True)
        if png_size(tmp) != (width * scale, height * scale):
            raise SystemExit(f"make-images: {out.name} is {png_size(tmp)}, wanted {width * scale}x{height * scale}")
        shutil.move(tmp, out)
        print(f"make-images: {out.name:40} {width * scale}x{height * scale} {out.stat().st_size // 1024} KB")


def main(argv):
    if not shutil.which("rsvg-convert"):
        raise SystemExit("make-images: rsvg-convert is missing (apt-get install librsvg2-bin)")
    pictures = all_pictures()
    wanted = argv or list(pictures)
    unknown = [n for n in wanted if n not in pictures]
    if unknown:
        raise SystemExit(f"make-images: no picture called {', '.join(unknown)}")
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name in wanted:
            width, height, source = pictures[name]()
            render(name, width, height, source, pathlib.Path(work))
    total = sum(p.stat().st_size for p in OUT_DIR.glob("*.png"))
    print(f"make-images: resources/images holds {total / 1e6:.1f} MB of PNG")


if __name__ == "__main__":
    main(sys.argv[1:])
