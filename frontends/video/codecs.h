// SPDX-License-Identifier: MIT
// The two kinds of video file and how their codecs are set for text
// screens: the muxer, the picture and sound encoders and their options.
#pragma once

#include <string>

#include "frontends/video/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace pav::video {

struct FileKind {
  const char* container;  // as the program names it
  const char* muxer;
  const char* pictureCodec;
  const char* pictureOptions;  // key=value:key=value, the encoder's private options
  int pictureThreads;          // 0: as many as the encoder likes
  const char* soundCodec;
  const char* soundOptions;
  int soundRate;  // 0: the rate of the samples handed over
  int soundBitRate;
};

// Null when the container is neither "mp4" nor "webm".
const FileKind* KindOf(const std::string& container);

struct Encoder {
  std::string name;  // "picture" or "sound", for messages
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
};

// Each opens its encoder and adds its stream to the file; false with the
// reason in why.
bool OpenPictureEncoder(const FileKind& kind, const PavVideoSettings& s, AVFormatContext* format,
                        Encoder& e, std::string& why);
bool OpenSoundEncoder(const FileKind& kind, const PavVideoSettings& s, AVFormatContext* format,
                      Encoder& e, std::string& why);
void CloseEncoder(Encoder& e);

}  // namespace pav::video
