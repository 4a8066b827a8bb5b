#!/bin/sh
# SPDX-License-Identifier: MIT
# The demo's videos against what the ffmpeg program makes of the demo's
# PNG frames and WAV with the same codecs, presets and constant rate
# factors (those of frontends/video/codecs.cpp): records the demo show
# headless with its feed as MP4, as WebM, and as PNG frames with --wav,
# then encodes the frames' ffconcat list and the WAV with ffmpeg, and
# prints each pair of sizes and their ratio (the goal: at most 1.2) and how
# many times faster than the show each video was recorded (wall clock; the
# goals: 100 for MP4, 30 for WebM).
# Usage: bench/video_size.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed (apt-get install ffmpeg)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build/examples/demo"
record() {
  "$build/pavply" --display=headless --keys-file=RECORD.KEYS "$@" PAVOLINA.SPT 2>"$work/said" >/dev/null
  # "recorded FILE: 191.0 s of the show in 1.60 s (119x), 2434 frames"
  tail -n 1 "$work/said"
}
record --record="$work/demo.mp4"
record --record="$work/demo.webm"
record --record="$work/frames/" --wav="$work/demo.wav"
from_frames() {
  ffmpeg -v error -f concat -i "$work/frames/frames.ffconcat" -i "$work/demo.wav" -vsync vfr -enc_time_base 1/1000 \
    -pix_fmt yuv420p "$@"
}
from_frames -c:v libx264 -preset veryfast -crf 18 -c:a aac -b:a 96k "$work/ffmpeg.mp4"
from_frames -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1 -crf 28 -b:v 0 -tune-content screen \
  -c:a libopus -b:a 64k -ar 48000 "$work/ffmpeg.webm"
for kind in mp4 webm; do
  size=$(stat -c %s "$work/demo.$kind")
  theirs=$(stat -c %s "$work/ffmpeg.$kind")
  echo "$kind: $size bytes; ffmpeg from the PNG frames: $theirs bytes; ratio $(echo "scale=3; $size / $theirs" | bc)"
done
