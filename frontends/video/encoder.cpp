// SPDX-License-Identifier: MIT
// The video module's entry point: the file's two streams, each frame and
// block of sound encoded as it comes, the packets interleaved by FFmpeg's
// muxer into the program's output.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "frontends/video/codecs.h"
#include "frontends/video/pixels.h"
#include "frontends/video/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace pav::video {

namespace {

// The state behind the void* that the module's functions hand round: Open creates it, Picture,
// Sound and Finish work on it, Close deletes it. Pointers start null so that Close can take one
// that Open gave up half way.
struct Video {
  PavVideoSettings settings{};
  std::string container;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  // Rewriting earlier bytes moves at but not size. After 5000 bytes, a seek to 40 and a write of 8
  // leave at at 48 and size at 5000.
  int64_t at = 0, size = 0;  // where the output is and how long it is
  Encoder picture, sound;
  AVFrame* frame = nullptr;  // the picture being shown, in the codec's pixels
  PixelConverter pixels;
  // In milliseconds; -1 means no picture was sent yet, so the first may start at 0.
  int64_t lastPts = -1;
  // Needed because a packet may leave the encoder several frames after its picture went in; Drain
  // takes each entry out again.
  std::map<int64_t, int64_t> durations;  // of the frames sent, by their start
  SwrContext* resample = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* block = nullptr;
  // Counts samples, since the sound encoder's time base is one over its sample rate.
  int64_t soundPts = 0;
  AVPacket* packet = nullptr;
};

// Returns -1 so that a caller can report and return in one statement. FFmpeg's own reason is added
// only for a negative code, and a text longer than the caller's buffer is cut but still
// terminated.
int Fail(char* error, int size, const std::string& what, int code = 0) {
  std::string text = what;
  if (code < 0) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, reason, sizeof reason);
    text += std::string(": ") + reason;
  }
  if (size > 0) std::snprintf(error, size_t(size), "%s", text.c_str());
  return -1;
}

// FFmpeg's output goes through the program's checked file.
int WriteOut(void* opaque, uint8_t* data, int size) {
  auto* v = static_cast<Video*>(opaque);
  // On failure at stays where it was, and the muxer sees an I/O error whatever the program's code
  // was.
  if (v->settings.output.write(v->settings.output.opaque, data, size) != 0) return AVERROR(EIO);
  v->at += size;
  if (v->at > v->size) v->size = v->at;
  return size;
}

int64_t SeekOut(void* opaque, int64_t offset, int whence) {
  auto* v = static_cast<Video*>(opaque);
  // A question, not a move: the muxer asks for the length, and the position must not change.
  if (whence == AVSEEK_SIZE) return v->size;
  // The force flag is masked off before comparing. Any other origin, such as the end of the file,
  // becomes -1 and is refused below.
  int64_t to = (whence & ~AVSEEK_FORCE) == SEEK_SET ? offset : (whence & ~AVSEEK_FORCE) == SEEK_CUR ? v->at + offset : -1;
  if (to < 0 || v->settings.output.seek(v->settings.output.opaque, to) != 0) return AVERROR(EIO);
  v->at = to;
  return to;
}

// Every packet the encoder has ready, into the file.  A picture's packet
// is given the duration its frame was shown (the last frame's is the
// file's end).
int Drain(Video& v, Encoder& e, char* error, int size) {
  for (;;) {
    int r = avcodec_receive_packet(e.codec, v.packet);
    // Both are normal ends: the encoder wants another frame first, or it has been flushed and is
    // empty.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
    if (r < 0) return Fail(error, size, "the " + e.name + " encoder failed", r);
    // Must come before the rescaling: the map's keys and durations are in the codec's
    // milliseconds, and the rescaling then converts the duration along with the times.
    if (&e == &v.picture) {
      auto found = v.durations.find(v.packet->pts);
      if (found != v.durations.end()) {
        v.packet->duration = found->second;
        v.durations.erase(found);
      }
    }
    // The muxer may have chosen another time base for the stream when the header was written, so
    // the codec's units cannot be assumed here.
    av_packet_rescale_ts(v.packet, e.codec->time_base, e.stream->time_base);
    v.packet->stream_index = e.stream->index;
    // Takes over the packet's data and leaves the packet blank, so the same one serves for the
    // next round.
    r = av_interleaved_write_frame(v.format, v.packet);
    if (r < 0) return Fail(error, size, "cannot write the video", r);
  }
}

// A null frame tells the encoder that no more will come, and Drain then collects all it held back.
// Draining after each frame also keeps the encoder ready to accept the next.
int Send(Video& v, Encoder& e, AVFrame* frame, char* error, int size) {
  int r = avcodec_send_frame(e.codec, frame);
  if (r < 0) return Fail(error, size, "the " + e.name + " encoder failed", r);
  return Drain(v, e, error, size);
}

void Close(void* video) {
  auto* v = static_cast<Video*>(video);
  if (!v) return;
  CloseEncoder(v->picture);
  CloseEncoder(v->sound);
  av_frame_free(&v->frame);
  av_frame_free(&v->block);
  av_packet_free(&v->packet);
  swr_free(&v->resample);
  if (v->fifo) av_audio_fifo_free(v->fifo);
  // The buffer is freed through the context because FFmpeg may have replaced the one Open
  // allocated, and freeing the context does not free it.
  if (v->io) av_freep(&v->io->buffer);
  avio_context_free(&v->io);
  avformat_free_context(v->format);
  delete v;
}

// Both encoders must be open already: the picture's size and pixel format, and the sound's format,
// rate and block size are read from them. The sound block gets no buffer here; EncodeBlocks gives
// it one each time.
bool MakeFrames(Video& v) {
  const PavVideoSettings& s = v.settings;
  v.frame = av_frame_alloc();
  v.block = av_frame_alloc();
  v.packet = av_packet_alloc();
  if (!v.frame || !v.block || !v.packet) return false;
  v.frame->format = v.picture.codec->pix_fmt;
  v.frame->width = v.picture.codec->width;
  v.frame->height = v.picture.codec->height;
  if (av_frame_get_buffer(v.frame, 0) < 0) return false;
  v.pixels.width = s.width;
  v.pixels.height = s.height;
  v.pixels.scale = s.scale;
  AVCodecContext* c = v.sound.codec;
  // A frame size of 0 means the encoder takes blocks of any length; 1024 is then used, as in
  // EncodeBlocks. This is only a starting size, as the queue grows when written to.
  v.fifo = av_audio_fifo_alloc(c->sample_fmt, 1, c->frame_size > 0 ? c->frame_size : 1024);
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (!v.fifo || swr_alloc_set_opts2(&v.resample, &mono, c->sample_fmt, c->sample_rate, &mono,
                                     AV_SAMPLE_FMT_S16, s.sampleRate, 0, nullptr) < 0) {
    return false;
  }
  return swr_init(v.resample) >= 0;
}

void* Open(const PavVideoSettings* s, char* error, int size) {
  // Every failure is told by the program, in one line of its own.
  av_log_set_level(AV_LOG_QUIET);
  auto* v = new Video;
  v->settings = *s;
  // Copied because the settings hold only the caller's pointer.
  v->container = s->container ? s->container : "";
  const FileKind* kind = KindOf(v->container);
  if (!kind || s->width <= 0 || s->height <= 0 || s->scale < 1 || s->scale > 8 || s->sampleRate <= 0) {
    Fail(error, size, kind ? "a video's --scale is 1 to 8" : "no such video: " + v->container);
    Close(v);
    return nullptr;
  }
  int r = avformat_alloc_output_context2(&v->format, nullptr, kind->muxer, nullptr);
  if (r < 0) {
    Fail(error, size, std::string("FFmpeg cannot write ") + kind->muxer, r);
    Close(v);
    return nullptr;
  }
  constexpr int kBuffer = 1 << 16;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
  v->io = buffer ? avio_alloc_context(buffer, kBuffer, 1, v, nullptr, WriteOut, SeekOut) : nullptr;
  // Without a context nobody owns the buffer, so Close could not find it.
  if (!v->io) av_free(buffer);
  v->format->pb = v->io;
  v->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  std::string why;
  // The order matters: each encoder adds its stream to the format context, and MakeFrames reads
  // both. A why left empty means that the I/O context or MakeFrames failed.
  if (!v->io || !OpenPictureEncoder(*kind, *s, v->format, v->picture, why) ||
      !OpenSoundEncoder(*kind, *s, v->format, v->sound, why) || !MakeFrames(*v)) {
    Fail(error, size, why.empty() ? "out of memory" : why);
    Close(v);
    return nullptr;
  }
  // Only now are both streams described fully, as the header needs. It may already write through
  // WriteOut.
  r = avformat_write_header(v->format, nullptr);
  if (r < 0) {
    Fail(error, size, "cannot write the video", r);
    Close(v);
    return nullptr;
  }
  return v;
}

int Picture(void* video, const uint8_t* dots, const uint8_t* palette, double start, double duration,
            char* error, int size) {
  auto* v = static_cast<Video*>(video);
  int64_t pts = std::llround(start * 1000), end = std::llround((start + duration) * 1000);
  // A screen shown for no time at all (the one a show ends on) is no
  // frame; a frame too close to the one before is moved after it.
  if (end <= pts && v->lastPts >= 0) return 0;
  // Times must rise strictly. With lastPts 500, a picture at 0.5002 s for 0.0006 s rounds to 500
  // and 501; it is moved to 501, and the next line makes its end 502.
  if (pts <= v->lastPts) pts = v->lastPts + 1;
  if (end <= pts) end = pts + 1;
  // The encoder may still hold the last picture's buffer. If so, this gives the frame a copy, with
  // the old pixels in it, which ConvertPicture relies on for the rows it skips.
  int r = av_frame_make_writable(v->frame);
  if (r < 0) return Fail(error, size, "the picture encoder failed", r);
  ConvertPicture(v->pixels, dots, palette,
                 {v->frame->data[0], v->frame->data[1], v->frame->data[2], v->frame->linesize[0],
                  v->frame->linesize[1], v->frame->linesize[2]});
  v->frame->pts = pts;
  // Recorded before sending, since Send may already drain this very packet.
  v->durations[pts] = end - pts;
  v->lastPts = pts;
  return Send(*v, v->picture, v->frame, error, size);
}

// Whole blocks of the encoder's size out of the queue, and at the end the
// part of one that is left (filled up with silence where the encoder
// takes whole blocks only), so that the sound ends with the show.
int EncodeBlocks(Video& v, bool last, char* error, int size) {
  AVCodecContext* c = v.sound.codec;
  const int whole = c->frame_size > 0 ? c->frame_size : 1024;
  // With blocks of 1024 and 2500 samples queued, two blocks go out and 452 samples wait. At the
  // end those go out as a block of 452 if the encoder allows a short last one, else as 1024 with
  // 572 of silence.
  while (av_audio_fifo_size(v.fifo) >= whole || (last && av_audio_fifo_size(v.fifo) > 0)) {
    int n = whole;
    if (av_audio_fifo_size(v.fifo) < whole && (c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) {
      n = av_audio_fifo_size(v.fifo);
    }
    // Lets go of the previous buffer, which the encoder may still be using, so each block is
    // written into a fresh one.
    av_frame_unref(v.block);
    v.block->format = c->sample_fmt;
    v.block->sample_rate = c->sample_rate;
    v.block->nb_samples = n;
    av_channel_layout_copy(&v.block->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(v.block, 0) < 0) return Fail(error, size, "out of memory");
    int got = av_audio_fifo_read(v.fifo, reinterpret_cast<void**>(v.block->data), n);
    if (got < n) av_samples_set_silence(v.block->data, got, n - got, 1, c->sample_fmt);
    v.block->pts = v.soundPts;
    v.soundPts += n;
    if (Send(v, v.sound, v.block, error, size) != 0) return -1;
  }
  return 0;
}

// Null samples with a count of 0 draw out the tail that the resampler holds back for its filter;
// Finish calls it so.
int Resample(Video& v, const int16_t* samples, int count, char* error, int size) {
  // An upper bound that includes samples held from earlier calls; swr_convert tells how many
  // really came.
  int room = swr_get_out_samples(v.resample, count);
  if (room <= 0) return 0;
  uint8_t* out = nullptr;
  if (av_samples_alloc(&out, nullptr, 1, room, v.sound.codec->sample_fmt, 0) < 0) return Fail(error, size, "out of memory");
  const uint8_t* in = reinterpret_cast<const uint8_t*>(samples);
  int got = swr_convert(v.resample, &out, room, samples ? &in : nullptr, count);
  int r = got < 0 ? got : av_audio_fifo_write(v.fifo, reinterpret_cast<void**>(&out), got);
  av_freep(&out);
  if (r < 0) return Fail(error, size, "the sound could not be resampled", r);
  return 0;
}

int Sound(void* video, const int16_t* samples, int count, char* error, int size) {
  auto* v = static_cast<Video*>(video);
  // An empty call must stop here, as null samples would reach the resampler as its end signal.
  if (count <= 0) return 0;
  if (Resample(*v, samples, count, error, size) != 0) return -1;
  return EncodeBlocks(*v, false, error, size);
}

int Finish(void* video, char* error, int size) {
  auto* v = static_cast<Video*>(video);
  // The resampler's tail has to be in the queue before the last, partial block is cut from it.
  if (Resample(*v, nullptr, 0, error, size) != 0 || EncodeBlocks(*v, true, error, size) != 0) return -1;
  // Both encoders are flushed before the trailer, after which no packet can be written.
  if (Send(*v, v->sound, nullptr, error, size) != 0 || Send(*v, v->picture, nullptr, error, size) != 0) return -1;
  int r = av_write_trailer(v->format);
  if (r < 0) return Fail(error, size, "cannot write the video", r);
  // Pushes the bytes still in the I/O buffer through WriteOut; a failure there shows only in the
  // context's error field, checked next.
  avio_flush(v->io);
  if (v->io->error < 0) return Fail(error, size, "cannot write the video", v->io->error);
  return 0;
}

// The functions stand in the order of PavVideoModule's fields.
constexpr PavVideoModule kModule = {{kModuleBuild}, Open, Picture, Sound, Finish, Close};

}  // namespace

}  // namespace pav::video

// The header is the table's first member, so its address is also that of the whole table. Default
// visibility keeps the name findable in the shared module.
extern "C" __attribute__((visibility("default"))) const pav::ModuleHeader* pavolin_video_module() {
  return &pav::video::kModule.header;
}
