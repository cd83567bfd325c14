#!/usr/bin/env python3
"""Makes the built-in video messages resources/videos/video_<n>.mp4.

Each video is a drawn person in a room, filmed as if by a hand-held front camera: the
head sways a little, the eyes blink, and the mouth follows the loudness of a short
greeting spoken by espeak-ng. Every frame is an SVG written here and rasterised with
rsvg-convert; ffmpeg encodes the frames and the speech as H.264 + AAC in MP4, portrait
720x1280 at 30 frames a second. Everything comes from this file, so a rerun gives the
same pictures and words.

    tools/make-videos.py               both videos
    tools/make-videos.py 2             only video_2.mp4
    tools/make-videos.py --test-clips  the small clips of tests/data (from video_1.mp4)

Needs python3, rsvg-convert (librsvg2-bin), ffmpeg (with libx264) and espeak-ng (only
for this tool: apt-get install espeak-ng).
"""

import array
import math
import pathlib
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT_DIR = ROOT / "resources" / "videos"
WIDTH, HEIGHT, FPS = 720, 1280, 30
LEAD_IN, TAIL = 0.8, 1.2  # seconds of listening before and after the words

PEOPLE = {
    1: dict(
        words="Hey! It's me. Can you hear me? I just wanted to call you and say hi. "
        "Call me back when you are free, okay? Bye!",
        voice="en-us+f3",
        speed=150,
        pitch=60,
        skin="#E8B896",
        skin_shade="#D49C78",
        hair="#3B2418",
        long_hair=True,
        shirt="#3D7DD8",
        wall=("#F1E4D3", "#D9C4AA"),
        accent="#6BA368",
        lips="#C0605A",
        eyes="#4A3322",
    ),
    2: dict(
        words="Hello there! Good to see you. I am on my way home now. "
        "I will be there in about twenty minutes. See you soon!",
        voice="en-gb+m3",
        speed=145,
        pitch=40,
        skin="#A8714F",
        skin_shade="#8E5C3E",
        hair="#1C1512",
        long_hair=False,
        shirt="#2F8F6A",
        wall=("#DDE6EE", "#AFC0CF"),
        accent="#E2A33B",
        lips="#7E4436",
        eyes="#2A1A12",
    ),
}


def speak(person, wav_path):
    subprocess.run(
        ["espeak-ng", "-v", person["voice"], "-s", str(person["speed"]), "-p",
         str(person["pitch"]), "-w", str(wav_path), person["words"]],
        check=True,
    )
    with wave.open(str(wav_path)) as w:
        rate = w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    return rate, samples


def loudness_per_frame(rate, samples, frames):
    """Mouth opening 0..1 for each video frame, from the speech's loudness."""
    per_frame = rate / FPS
    offset = int(LEAD_IN * rate)
    levels = []
    for i in range(frames):
        start = int(i * per_frame) - offset
        chunk = samples[max(0, start):max(0, int(start + per_frame))]
        if len(chunk) == 0:
            levels.append(0.0)
            continue
        rms = math.sqrt(sum(s * s for s in chunk[::4]) / len(chunk[::4]))
        levels.append(min(1.0, rms / 5000.0))
    # A little smoothing so the jaw does not flicker.
    return [0.6 * levels[i] + 0.4 * levels[i - 1] if i else levels[i] for i in range(frames)]


def blink(t):
    """Eyelid closure 0..1: a blink every few seconds."""
    for start in (1.3, 4.1, 6.6, 9.2, 11.5):
        d = t - start
        if 0 <= d < 0.16:
            return math.sin(d / 0.16 * math.pi)
    return 0.0


def room(p, t):
    top, bottom = p["wall"]
    sway = 6 * math.sin(t * 0.9)
    return f"""
  <defs>
    <linearGradient id="wall" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>
    </linearGradient>
    <linearGradient id="light" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.85"/>
      <stop offset="1" stop-color="#CFE6F7" stop-opacity="0.6"/>
    </linearGradient>
    <radialGradient id="vignette" cx="0.5" cy="0.45" r="0.75">
      <stop offset="0.6" stop-color="#000" stop-opacity="0"/>
      <stop offset="1" stop-color="#000" stop-opacity="0.35"/>
    </radialGradient>
  </defs>
  <rect x="-40" y="-40" width="{WIDTH + 80}" height="{HEIGHT + 80}" fill="url(#wall)"/>
  <g transform="translate({sway * 0.4:.1f},0)">
    <rect x="430" y="120" width="260" height="360" rx="6" fill="#FFFFFF" opacity="0.9"/>
    <rect x="446" y="136" width="228" height="328" fill="url(#light)"/>
    <line x1="560" y1="136" x2="560" y2="464" stroke="#FFFFFF" stroke-width="10"/>
    <line x1="446" y1="300" x2="674" y2="300" stroke="#FFFFFF" stroke-width="10"/>
    <rect x="40" y="380" width="220" height="14" fill="#8A6A4A"/>
    <rect x="60" y="318" width="34" height="62" fill="{p['accent']}"/>
    <rect x="100" y="334" width="26" height="46" fill="#C9573F"/>
    <rect x="132" y="326" width="30" height="54" fill="#F2E6C9"/>
    <ellipse cx="215" cy="352" rx="30" ry="30" fill="{p['accent']}" opacity="0.8"/>
    <rect x="200" y="352" width="30" height="28" fill="#B5835A"/>
  </g>"""


def person_svg(p, t, mouth, lid):
    # Hand-held camera: slow drift of the whole person, plus a small head tilt.
    dx = 10 * math.sin(t * 0.7) + 4 * math.sin(t * 2.3)
    dy = 6 * math.sin(t * 1.1)
    tilt = 3 * math.sin(t * 0.8) + 2 * mouth
    cx, cy = 360 + dx, 600 + dy
    hair = p["hair"]
    back_hair = (
        f'<path d="M{cx - 175},{cy - 40} Q{cx - 200},{cy + 260} {cx - 150},{cy + 330} '
        f'L{cx + 150},{cy + 330} Q{cx + 200},{cy + 260} {cx + 175},{cy - 40} Z" fill="{hair}"/>'
        if p["long_hair"] else "")
    eye_open = max(0.08, 1.0 - lid)
    mouth_h = 6 + 44 * mouth
    brow = -8 * mouth
    return f"""
  <g>
    {back_hair}
    <path d="M{cx - 300},{HEIGHT + 40} Q{cx - 280},{cy + 330} {cx - 90},{cy + 300}
             L{cx + 90},{cy + 300} Q{cx + 280},{cy + 330} {cx + 300},{HEIGHT + 40} Z"
          fill="{p['shirt']}"/>
    <path d="M{cx - 70},{cy + 300} L{cx},{cy + 390} L{cx + 70},{cy + 300} Z" fill="{p['skin_shade']}"/>
    <rect x="{cx - 62}" y="{cy + 170}" width="124" height="140" fill="{p['skin_shade']}"/>
    <g transform="rotate({tilt:.2f} {cx:.1f} {cy + 200:.1f})">
      <ellipse cx="{cx - 158}" cy="{cy + 20}" rx="26" ry="42" fill="{p['skin_shade']}"/>
      <ellipse cx="{cx + 158}" cy="{cy + 20}" rx="26" ry="42" fill="{p['skin_shade']}"/>
      <ellipse cx="{cx}" cy="{cy}" rx="160" ry="205" fill="{p['skin']}"/>
      <path d="M{cx - 166},{cy - 20} Q{cx - 170},{cy - 240} {cx},{cy - 225}
               Q{cx + 170},{cy - 240} {cx + 166},{cy - 20}
               Q{cx + 120},{cy - 150} {cx - 30},{cy - 140} Q{cx - 120},{cy - 130} {cx - 166},{cy - 20} Z"
            fill="{hair}"/>
      <path d="M{cx - 100},{cy - 70 + brow} q40,-22 80,-4" stroke="{hair}" stroke-width="12"
            fill="none" stroke-linecap="round"/>
      <path d="M{cx + 20},{cy - 74 + brow} q40,-18 80,4" stroke="{hair}" stroke-width="12"
            fill="none" stroke-linecap="round"/>
      <ellipse cx="{cx - 60}" cy="{cy - 20}" rx="30" ry="{20 * eye_open:.1f}" fill="#FFFFFF"/>
      <ellipse cx="{cx + 60}" cy="{cy - 20}" rx="30" ry="{20 * eye_open:.1f}" fill="#FFFFFF"/>
      <ellipse cx="{cx - 56}" cy="{cy - 20}" rx="13" ry="{13 * eye_open:.1f}" fill="{p['eyes']}"/>
      <ellipse cx="{cx + 64}" cy="{cy - 20}" rx="13" ry="{13 * eye_open:.1f}" fill="{p['eyes']}"/>
      <circle cx="{cx - 52}" cy="{cy - 25}" r="{4 * eye_open:.1f}" fill="#FFFFFF"/>
      <circle cx="{cx + 68}" cy="{cy - 25}" r="{4 * eye_open:.1f}" fill="#FFFFFF"/>
      <path d="M{cx},{cy - 5} q-16,50 -2,62 q10,6 22,0" stroke="{p['skin_shade']}"
            stroke-width="7" fill="none" stroke-linecap="round"/>
      <ellipse cx="{cx - 95}" cy="{cy + 55}" rx="26" ry="14" fill="#E07A6E" opacity="0.25"/>
      <ellipse cx="{cx + 95}" cy="{cy + 55}" rx="26" ry="14" fill="#E07A6E" opacity="0.25"/>
      <path d="M{cx - 48},{cy + 100} Q{cx},{cy + 100 + mouth_h * 2:.1f} {cx + 48},{cy + 100}
               Q{cx},{cy + 112} {cx - 48},{cy + 100} Z" fill="#5A1E1E"/>
      <path d="M{cx - 48},{cy + 100} Q{cx},{cy + 88} {cx + 48},{cy + 100}"
            stroke="{p['lips']}" stroke-width="8" fill="none" stroke-linecap="round"/>
      <path d="M{cx - 48},{cy + 100} Q{cx},{cy + 104 + mouth_h * 2:.1f} {cx + 48},{cy + 100}"
            stroke="{p['lips']}" stroke-width="9" fill="none" stroke-linecap="round"/>
    </g>
  </g>"""


def frame_svg(p, t, mouth, lid):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
            f'viewBox="0 0 {WIDTH} {HEIGHT}">{room(p, t)}{person_svg(p, t, mouth, lid)}'
            f'<rect width="{WIDTH}" height="{HEIGHT}" fill="url(#vignette)"/></svg>')


def make(number):
    p = PEOPLE[number]
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        rate, samples = speak(p, work / "speech.wav")
        seconds = LEAD_IN + len(samples) / rate + TAIL
        frames = int(math.ceil(seconds * FPS))
        mouth = loudness_per_frame(rate, samples, frames)
        for i in range(frames):
            t = i / FPS
            svg_path = work / "frame.svg"
            svg_path.write_text(frame_svg(p, t, mouth[i], blink(t)))
            subprocess.run(["rsvg-convert", "-o", str(work / f"f{i:04d}.png"), str(svg_path)],
                           check=True)
        OUT_DIR.mkdir(parents=True, exist_ok=True)
        out = OUT_DIR / f"video_{number}.mp4"
        subprocess.run(
            ["ffmpeg", "-y", "-loglevel", "error", "-framerate", str(FPS), "-i",
             str(work / "f%04d.png"), "-i", str(work / "speech.wav"), "-filter_complex",
             f"[1:a]adelay={int(LEAD_IN * 1000)}:all=1,apad[a]", "-map", "0:v", "-map", "[a]",
             "-shortest", "-c:v", "libx264", "-preset", "slow", "-crf", "30", "-profile:v",
             "high", "-pix_fmt", "yuv420p", "-g", str(FPS * 2), "-c:a", "aac", "-b:a", "64k",
             "-ac", "1", "-ar", "44100", "-movflags", "+faststart", "-map_metadata", "-1",
             "-fflags", "+bitexact", str(out)],
            check=True,
        )
        print(f"{out.relative_to(ROOT)}: {seconds:.1f} s, {out.stat().st_size // 1024} KB")


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-y", "-loglevel", "error", *args, "-map_metadata", "-1",
                    "-fflags", "+bitexact"], check=True)


def turn_quarter_clockwise(path):
    """Writes a quarter-turn display matrix into the video track's header, as phones do
    for portrait recordings (this ffmpeg does not write one itself)."""
    data = bytearray(path.read_bytes())
    tkhd = data.index(b"tkhd")
    matrix = tkhd + 4 + 40  # after the version-0 fields
    values = (0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000)
    data[matrix:matrix + 36] = struct.pack(">9i", *values)
    path.write_bytes(bytes(data))


MARKER_TIMES = (0.3, 0.6, 0.9)


def make_marker_clip(path, h264):
    """1.2 s of a dark picture that flashes white for one frame at each marker time, while
    the sound, silent elsewhere, beeps (1 kHz, one frame long) at the same instants: what
    the picture-follows-sound test lines up."""
    frames = "+".join(f"eq(n,{round(t * 30)})" for t in MARKER_TIMES)
    beeps = "+".join(f"between(t,{t},{t + 1 / 30:.4f})" for t in MARKER_TIMES)
    ffmpeg("-f", "lavfi", "-i", "color=c=0x202020:s=96x160:r=30:d=1.2",
           "-f", "lavfi", "-i", f"aevalsrc='0.8*sin(2*PI*1000*t)*({beeps})':s=48000:d=1.2",
           "-vf", f"drawbox=c=white:t=fill:enable='{frames}'", *h264, "-c:a", "aac",
           "-b:a", "48k", "-ac", "1", "-shortest", str(path))


def make_test_clips():
    """Tiny clips for the tests: a second of video_1 with its sound, the same without
    sound, and a landscape-stored picture (red left, blue right) marked to be shown turned
    a quarter clockwise (red on top)."""
    out = ROOT / "tests" / "data"
    out.mkdir(parents=True, exist_ok=True)
    h264 = ["-c:v", "libx264", "-preset", "slow", "-crf", "32", "-pix_fmt", "yuv420p", "-g", "10",
            "-movflags", "+faststart"]
    source = str(OUT_DIR / "video_1.mp4")
    ffmpeg("-ss", "2", "-t", "1", "-i", source, "-vf", "scale=96:160", *h264, "-c:a", "aac",
           "-b:a", "32k", "-ac", "1", str(out / "clip.mp4"))
    ffmpeg("-ss", "2", "-t", "1", "-i", source, "-vf", "scale=96:160", *h264, "-an",
           str(out / "clip-silent.mp4"))
    ffmpeg("-f", "lavfi", "-i", "color=c=red:s=80x96:r=30:d=0.5", "-f", "lavfi", "-i",
           "color=c=blue:s=80x96:r=30:d=0.5", "-filter_complex", "[0:v][1:v]hstack", *h264,
           str(out / "clip-rotated.mp4"))
    turn_quarter_clockwise(out / "clip-rotated.mp4")
    make_marker_clip(out / "clip-markers.mp4", h264)
    for clip in sorted(out.glob("clip*.mp4")):
        print(f"{clip.relative_to(ROOT)}: {clip.stat().st_size} bytes")


def main():
    if sys.argv[1:] == ["--test-clips"]:
        make_test_clips()
        return
    numbers = [int(a) for a in sys.argv[1:]] or sorted(PEOPLE)
    for number in numbers:
        make(number)


if __name__ == "__main__":
    main()
