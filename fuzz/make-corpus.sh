#!/usr/bin/env bash
# Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/): small valid inputs made
# here, from which libFuzzer mutates. The committed seeds came from this script; run it
# again only to change them (needs ffmpeg).
set -euo pipefail
cd "$(dirname "$0")/corpus"

seed() {  # seed TARGET NAME TEXT
  mkdir -p "$1"
  printf '%b' "$3" >"$1/$2"
}

seed fuzz_url_command schedule 'zquibo3://call?schedule=10'
seed fuzz_url_command negative 'zquibo3://call?schedule=-5'
seed fuzz_url_command nested 'zquibo3://x?a=b?schedule=a=7'
seed fuzz_url_command other-scheme 'https://example.org/?schedule=3'
seed fuzz_url_command options '--headless\0--screen\0375x667@2\0--data-dir=/tmp/q\0zquibo3://call?schedule=1'
seed fuzz_url_command help '--script\0s.txt\0--fullscreen\0--help'

seed fuzz_strings entries '"Cancel" = "Cancel";\n"minutes" = "%d minutes";\n"minutes.one" = "%d minute";\n'
seed fuzz_strings escapes '/* a comment */\n"quote" = "say \\"hi\\"\\n\\t\\u00e9\\uD83D\\uDE00";\n// line\n"pct" = "100%% of %@";\n'
seed fuzz_strings malformed '"no semicolon" = "x"\n"next" = "y";\n"open" = "unterminated\n/* open comment'

seed fuzz_preferences typical '{\n  "app_launched": true,\n  "delay": 10,\n  "ratio": 0.5,\n  "name": "Mom"\n}\n'
seed fuzz_preferences empty-object '{}'
seed fuzz_preferences wrong-types '{"a": [1, 2], "b": {"c": null}, "d": 18446744073709551615, "e": -1e308}'
seed fuzz_preferences array '[true]'
seed fuzz_preferences cut-short '{"name": "Mo'

seed fuzz_vcard v3 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\nTEL;TYPE="cell,voice":+46 70 1\r\nitem1.TEL:2\r\nitem1.X-ABLabel:_$!<Home>!$_\r\nEND:VCARD\r\n'
seed fuzz_vcard v21-qp 'BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\n=C3=BCrgen\nTEL;CELL:1\nEND:VCARD\n'
seed fuzz_vcard folded 'BEGIN:VCARD\nVERSION:4.0\nN:O\\;Neil;Ma\n ry\nTEL;VALUE=uri:tel:+1\nAGENT:\nBEGIN:VCARD\nN:X\nEND:VCARD\nEND:VCARD\n'

mkdir -p fuzz_image fuzz_audio
quiet=(-hide_banner -loglevel error -y)
ffmpeg "${quiet[@]}" -f lavfi -i testsrc=size=8x6 -frames:v 1 fuzz_image/rgb.png
ffmpeg "${quiet[@]}" -f lavfi -i testsrc=size=8x6 -frames:v 1 -pix_fmt rgba fuzz_image/rgba.png
ffmpeg "${quiet[@]}" -f lavfi -i testsrc=size=8x6 -frames:v 1 -pix_fmt pal8 fuzz_image/palette.png
ffmpeg "${quiet[@]}" -f lavfi -i testsrc=size=8x6 -frames:v 1 -pix_fmt gray fuzz_image/gray.png
ffmpeg "${quiet[@]}" -f lavfi -i testsrc=size=16x8 -frames:v 1 -q:v 20 fuzz_image/photo.jpg
ffmpeg "${quiet[@]}" -f lavfi -i testsrc=size=8x6 -frames:v 1 fuzz_image/picture.gif
ffmpeg "${quiet[@]}" -f lavfi -i testsrc=size=8x6 -frames:v 1 fuzz_image/picture.bmp

# fuzz_audio reads its first byte as the file type hint (index into its table).
sound() {  # sound NAME HINT-INDEX FFMPEG-OUTPUT-OPTIONS...
  local name=$1 hint=$2
  shift 2
  local out
  out=$(mktemp --suffix=".${name##*.}")
  ffmpeg "${quiet[@]}" -f lavfi -i "sine=frequency=440:duration=0.05:sample_rate=8000" "$@" "$out"
  { printf "\\x$(printf '%02x' "$hint")"; cat "$out"; } >"fuzz_audio/$name"
  rm -f "$out"
}
sound tone.m4a 1 -c:a aac -b:a 16k -f mp4
sound tone.mp3 2 -c:a libmp3lame -b:a 8k
sound tone.wav 3 -c:a pcm_s16le
sound tone.ogg 4 -c:a libvorbis
sound tone.flac 5 -c:a flac
sound tone.opus 0 -c:a libopus -b:a 6k -ar 8000 -f ogg

# fuzz_video reads its first byte as the file type hint too ("mp4" is 1): the test clips
# (tests/data, made by tools/make-videos.py --test-clips), a rotated and a silent one among them.
mkdir -p fuzz_video
for clip in clip clip-rotated clip-silent; do
  { printf '\x01'; cat "../../tests/data/$clip.mp4"; } >"fuzz_video/$clip"
done

# fuzz_jpeg: camera-style JPEGs, with an EXIF block (orientation, a thumbnail) and without.
mkdir -p fuzz_jpeg
python3 - <<'PYTHON'
import struct, subprocess

def jpeg(size, pattern):
    return subprocess.run(['ffmpeg', '-hide_banner', '-loglevel', 'error', '-f', 'lavfi', '-i',
                           f'{pattern}=size={size}', '-frames:v', '1', '-f', 'mjpeg', '-'],
                          capture_output=True, check=True).stdout

def exif(orientation, thumbnail):  # "Exif\0\0", a little-endian TIFF block: IFD0, IFD1
    tiff = b'II*\0' + struct.pack('<I', 8)
    ifd1 = 8 + 2 + 12 + 4 if thumbnail else 0
    tiff += struct.pack('<H', 1) + struct.pack('<HHIHH', 0x0112, 3, 1, orientation, 0)
    tiff += struct.pack('<I', ifd1)
    if thumbnail:
        data = ifd1 + 2 + 2 * 12 + 4
        tiff += struct.pack('<H', 2) + struct.pack('<HHII', 0x0201, 4, 1, data)
        tiff += struct.pack('<HHII', 0x0202, 4, 1, len(thumbnail)) + struct.pack('<I', 0)
        tiff += thumbnail
    return b'Exif\0\0' + tiff

def with_app1(picture, app1):
    return picture[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 + picture[2:]

photo = jpeg('96x72', 'testsrc')
thumbnail = jpeg('16x12', 'testsrc')
seeds = {
    'plain': photo,
    'exif-thumbnail': with_app1(photo, exif(6, thumbnail)),
    'exif-orientation-only': with_app1(photo, exif(3, b'')),
    'odd-size': jpeg('41x29', 'smptebars'),
    'cut-short': with_app1(photo, exif(8, thumbnail))[:300],
}
for name, data in seeds.items():
    open(f'fuzz_jpeg/{name}', 'wb').write(data)
PYTHON
