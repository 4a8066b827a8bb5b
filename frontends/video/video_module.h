// SPDX-License-Identifier: MIT
// The video recorder's module: MP4 (H.264 and AAC) and WebM (VP9 and
// Opus) made with FFmpeg's libraries.  It is a shared module of its own
// (pavolin-video), loaded only by a run that records a video
// (frontends/record_video.cpp, through host/posix/module_loader.h), so that
// no other run loads FFmpeg; its entry point, pavolin_video_module, gives a
// table of plain functions over plain records.
//
// The program hands over pictures as the recorders draw them (one byte
// per dot, a PC colour number 0-15) with the palette they are shown in,
// and the speaker's samples as --wav writes them; the module scales the
// dots, turns them into the codec's pixels, resamples the sound where the
// codec asks for another rate, and writes the file through the program's
// own output (so that it is checked and put in place as every recording).
#pragma once

#include <stdint.h>

#include "host/posix/module_loader.h"

struct PavVideoOutput {
  void* opaque;
  // Writes size bytes; 0 on success.
  int (*write)(void* opaque, const uint8_t* data, int size);
  // To an offset from the start of the file; 0 on success.
  int (*seek)(void* opaque, int64_t offset);
};

struct PavVideoSettings {
  const char* container;     // "mp4" or "webm"
  int width, height;         // of the pictures handed over, in dots
  int scale;                 // each dot a square of scale x scale pixels (1-8)
  int aspectWidth, aspectHeight;  // the shape the picture is shown in (4:3), 0 for square pixels
  int sampleRate;            // of the sound handed over: mono, 16 bits
  struct PavVideoOutput output;
};

// Each function that can fail returns 0 on success, else -1 with a
// one-line reason (zero-terminated) in error.
struct PavVideoModule {
  pav::ModuleHeader header;
  void* (*open)(const struct PavVideoSettings* settings, char* error, int errorSize);
  // The picture shown from start for duration seconds.  palette holds 16
  // colours of three bytes (red, green, blue).
  int (*picture)(void* video, const uint8_t* dots, const uint8_t* palette, double start,
                 double duration, char* error, int errorSize);
  // The sound's next samples.
  int (*sound)(void* video, const int16_t* samples, int count, char* error, int errorSize);
  // Encodes what is left and completes the file.
  int (*finish)(void* video, char* error, int errorSize);
  // Frees everything; after finish, or instead of it when the file is given up.
  void (*close)(void* video);
};

inline constexpr char kVideoModuleFile[] = "pavolin-video.so";
inline constexpr char kVideoModuleEntry[] = "pavolin_video_module";
extern "C" const pav::ModuleHeader* pavolin_video_module();
