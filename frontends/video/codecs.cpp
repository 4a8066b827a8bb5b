// SPDX-License-Identifier: MIT
// The encoders of each kind of video file.
//
// Text screens are large flat areas and sharp glyph edges that stay still
// for seconds.  A constant rate factor below the codecs' film defaults
// keeps the glyphs' edges (a still screen is within 40 dB of its PNG
// frame); H.264's "veryfast" preset and VP9's real-time mode with its
// screen-content tools make the demo in well under a hundredth and a
// thirtieth of its time.  docs/tools.md gives the measured sizes, speeds
// and errors they were chosen by.
#include "frontends/video/codecs.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace pav::video {

namespace {

constexpr FileKind kKinds[] = {
    // Four threads: x264's own count (one and a half per processor) keeps
    // the recording's thread waking them more than they save, and rates
    // the frames less well.  AAC's fast coder: a square wave needs no search.
    {"mp4", "mp4", "libx264", "preset=veryfast:crf=18", 4, "aac", "aac_coder=fast", 0, 96000},
    // Opus takes 48 kHz: the speaker's samples are resampled.
    {"webm", "webm", "libvpx-vp9", "deadline=realtime:cpu-used=8:row-mt=1:crf=28:tune-content=screen", 0,
     "libopus", nullptr, 48000, 64000},
};

std::string Reason(const std::string& what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return what + ": " + text;
}

// Finds the encoder and adds its stream; End opens it with the settings
// made in between.
bool Begin(const char* name, const char* codecName, AVFormatContext* format, Encoder& e,
           const AVCodec*& codec, std::string& why) {
  e.name = name;
  codec = avcodec_find_encoder_by_name(codecName);
  if (!codec) {
    why = std::string("this FFmpeg has no ") + codecName + " encoder";
    return false;
  }
  e.codec = avcodec_alloc_context3(codec);
  e.stream = e.codec ? avformat_new_stream(format, nullptr) : nullptr;
  if (!e.stream) {
    why = "out of memory";
    return false;
  }
  if (format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return true;
}

bool End(Encoder& e, const AVCodec* codec, const char* options, std::string& why) {
  AVDictionary* dict = nullptr;
  if (options) av_dict_parse_string(&dict, options, "=", ":", 0);
  int r = avcodec_open2(e.codec, codec, &dict);
  av_dict_free(&dict);
  if (r >= 0) r = avcodec_parameters_from_context(e.stream->codecpar, e.codec);
  if (r < 0) {
    why = Reason(std::string("cannot start the ") + codec->name + " encoder", r);
    return false;
  }
  e.stream->time_base = e.codec->time_base;
  return true;
}

}  // namespace

const FileKind* KindOf(const std::string& container) {
  for (const FileKind& k : kKinds) {
    if (container == k.container) return &k;
  }
  return nullptr;
}

bool OpenPictureEncoder(const FileKind& kind, const PavVideoSettings& s, AVFormatContext* format,
                        Encoder& e, std::string& why) {
  const AVCodec* codec = nullptr;
  if (!Begin("picture", kind.pictureCodec, format, e, codec, why)) return false;
  AVCodecContext* c = e.codec;
  c->width = s.width * s.scale;
  c->height = s.height * s.scale;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  // Milliseconds: a frame starts at the time its screen came, whatever
  // the pace of the show's effects.
  c->time_base = {1, 1000};
  c->bit_rate = 0;  // the constant rate factor alone decides
  c->thread_count = kind.pictureThreads;
  c->color_range = AVCOL_RANGE_MPEG;
  c->colorspace = AVCOL_SPC_SMPTE170M;
  c->color_primaries = AVCOL_PRI_SMPTE170M;
  c->color_trc = AVCOL_TRC_SMPTE170M;
  // The pixels stay the dots; the player shows them in the monitor's shape.
  AVRational sar = {1, 1};
  if (s.aspectWidth > 0 && s.aspectHeight > 0) {
    av_reduce(&sar.num, &sar.den, int64_t(s.aspectWidth) * c->height, int64_t(s.aspectHeight) * c->width, 1 << 16);
  }
  c->sample_aspect_ratio = sar;
  e.stream->sample_aspect_ratio = sar;
  return End(e, codec, kind.pictureOptions, why);
}

bool OpenSoundEncoder(const FileKind& kind, const PavVideoSettings& s, AVFormatContext* format,
                      Encoder& e, std::string& why) {
  const AVCodec* codec = nullptr;
  if (!Begin("sound", kind.soundCodec, format, e, codec, why)) return false;
  AVCodecContext* c = e.codec;
  c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  c->sample_rate = kind.soundRate > 0 ? kind.soundRate : s.sampleRate;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_copy(&c->ch_layout, &mono);
  c->bit_rate = kind.soundBitRate;
  c->time_base = {1, c->sample_rate};
  return End(e, codec, kind.soundOptions, why);
}

void CloseEncoder(Encoder& e) { avcodec_free_context(&e.codec); }

}  // namespace pav::video
