// SPDX-License-Identifier: MIT
// The recording host: samples the display at every wait and stall, feeds
// the timeline, reports progress, and closes the file at the end.
#include "frontends/record.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "frontends/record_timeline.h"
#include "frontends/record_writers.h"

namespace pav {

namespace {

using Clock = std::chrono::steady_clock;

// The tail must be given in lower case, since only the characters of s are lowered: "SHOW.GIF"
// ends with ".gif", but no name ends with ".GIF".
bool EndsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  }
  return true;
}

// A changed screen goes from Sample to Offer, which holds it back or has it composed and added to
// the timeline; the timeline hands finished frames through Sink to the writer. The machine must
// outlive this host, because the destructor still reads its screen and clock.
class RecordingHost : public Host {
 public:
  RecordingHost(const RecordSettings& s, std::unique_ptr<Host> inner,
                std::unique_ptr<RecordWriter> writer, Machine& m)
      : settings_(s), inner_(std::move(inner)), writer_(std::move(writer)), m_(m),
        began_(Clock::now()), shownProgress_(began_), tty_(isatty(2)) {
    // Asked through writer_, as the parameter has been moved from by now.
    timeline_.minGap = writer_->MinGap();
    timeline_.blinkFrames = writer_->DrawsBlink();
  }

  ~RecordingHost() override {
    // The order matters: the last screen is sampled after the inner host is gone, Flush adds one
    // still held back, and FinishTimeline ends the timeline at the machine's present time, all
    // before the writer closes.
    inner_.reset();
    Sample(m_);
    Flush();
    FinishTimeline(timeline_, Seconds(m_), Sink());
    std::string error;
    if (writer_->Close(error)) {
      if (settings_.progress) Report(true);
      return;
    }
    // Nothing says it was recorded: the progress line goes, the reason is told.
    if (settings_.progress && tty_) std::cerr << "\r\x1b[K" << std::flush;
    if (settings_.failed) settings_.failed(error);
  }

  void Wait(Machine& m, const WaitRequest& request) override {
    // Sampling comes before the call is passed on, so the screen is stamped with the clock as it
    // stood when the wait began.
    Sample(m);
    inner_->Wait(m, request);
  }
  void Sync(Machine& m) override { inner_->Sync(m); }
  void Stall(Machine& m, uint64_t cycles) override {
    Sample(m);
    inner_->Stall(m, cycles);
  }
  int RunChild(Machine& m, const ChildCommand& command) override {
    Sample(m);
    return inner_->RunChild(m, command);
  }
  void SpeakerChanged(Machine& m) override { inner_->SpeakerChanged(m); }

 private:
  static double Seconds(const Machine& m) { return double(m.cycles - m.startCycles) / double(kPitHz); }

  FrameSink Sink() {
    return [this](const ScreenLook& look, bool blinkOn, double start, double duration) {
      writer_->Write(look, blinkOn, start, duration);
    };
  }

  // A screen that came within the smallest gap of the pending frame's start
  // would only replace the pending frame's look; it is kept unlooked-at
  // until the next screen shows whether a later one replaces it too (most
  // screens of an effect do), so that only the screens that count are
  // composed.
  bool Merges(double t) const {
    const FrameTimeline& tl = timeline_;
    if (!tl.pending || t - tl.start >= tl.minGap) return false;
    // A blink change due by t ends the pending frame before the new screen comes, so that screen
    // can't just replace its look. This counts only if the writer draws blink and something on the
    // screen blinks.
    bool blinkEnds = tl.blinkFrames && tl.look.anyBlink &&
                     double(NextBlinkChange(tl.start)) * kBlinkHalfPeriod <= t;
    return !blinkEnds;
  }

  void Offer(const ShownState& s, double t) {
    // With a gap of 0.02 and a frame pending from 1.000, screens at 1.005 and 1.012 are both held
    // back, the second overwriting the first uncomposed. One at 1.030 no longer merges, so the
    // 1.012 screen is added first.
    if (deferred_ && !Merges(t)) AddScreen(timeline_, LookOfShown(deferredState_, Look()), deferredAt_, Sink());
    deferred_ = false;
    // Asked again because AddScreen may just have changed the pending frame.
    if (Merges(t)) {
      deferred_ = true;
      deferredState_ = s;
      deferredAt_ = t;
      return;
    }
    AddScreen(timeline_, LookOfShown(s, Look()), t, Sink());
  }

  // No later screen can replace the held one now, so it is added without asking Merges.
  void Flush() {
    if (deferred_) AddScreen(timeline_, LookOfShown(deferredState_, Look()), deferredAt_, Sink());
    deferred_ = false;
  }

  LookOptions Look() const {
    LookOptions o;
    o.mono = IsMonochromeAdapter(m_.adapter);
    o.ice = settings_.ice;
    return o;
  }

  void Sample(Machine& m) {
    ShownState now = ShownStateOf(m);
    if (now != last_) {
      last_ = std::move(now);
      Offer(last_, Seconds(m));
    }
    // Progress runs on real time, at most about four times a second, and only on a terminal;
    // elsewhere just the closing line is written.
    if (settings_.progress && tty_ && Clock::now() - shownProgress_ > std::chrono::milliseconds(250)) {
      Report(false);
    }
  }

  // "recording FILE: 12.3 s of the show, 45 frames", and at the end how
  // much faster than the show the recording was made.
  void Report(bool done) {
    shownProgress_ = Clock::now();
    double show = Seconds(m_);
    double took = std::chrono::duration<double>(shownProgress_ - began_).count();
    char line[256];
    if (done) {
      // 120 s of show made in 2 s gives 60x; the test on took avoids dividing by zero.
      std::snprintf(line, sizeof line, "recorded %s: %.1f s of the show in %.2f s (%.0fx), %d frames",
                    settings_.path.c_str(), show, took, took > 0 ? show / took : 0.0, writer_->frames);
    } else {
      std::snprintf(line, sizeof line, "recording %s: %.1f s of the show, %d frames",
                    settings_.path.c_str(), show, writer_->frames);
    }
    std::cerr << (tty_ ? "\r\x1b[K" : "") << line << (done || !tty_ ? "\n" : "") << std::flush;
  }

  RecordSettings settings_;
  std::unique_ptr<Host> inner_;
  std::unique_ptr<RecordWriter> writer_;
  Machine& m_;
  FrameTimeline timeline_;
  ShownState last_;
  bool deferred_ = false;
  ShownState deferredState_;
  double deferredAt_ = 0;
  // began_ must stay declared before shownProgress_, which is initialised from it.
  Clock::time_point began_, shownProgress_;
  bool tty_;
};

}  // namespace

bool ParseRecordTarget(const std::string& path, RecordSettings& out, std::string& error) {
  out.path = path;
  size_t slash = path.rfind('/'), dot = path.rfind('.');
  // A dot in a folder's name is no extension: "out.d/show" has none and becomes a frame folder,
  // while "show.avi" has one and is refused.
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (EndsWith(path, ".gif")) {
    out.kind = RecordKind::Gif;
  } else if (EndsWith(path, ".cast")) {
    out.kind = RecordKind::Cast;
  } else if (EndsWith(path, ".mp4")) {
    out.kind = RecordKind::Mp4;
  } else if (EndsWith(path, ".webm")) {
    out.kind = RecordKind::WebM;
  } else if (!path.empty() && (path.back() == '/' || !hasExtension)) {
    out.kind = RecordKind::Frames;
  } else {
    error = "--record takes FILE.gif, FILE.cast, FILE.mp4, FILE.webm or a folder for PNG frames";
    return false;
  }
  return true;
}

bool RecordingAvailable(const RecordSettings& s, std::string& error) {
  return (s.kind != RecordKind::Mp4 && s.kind != RecordKind::WebM) || VideoRecordingAvailable(error);
}

// The inner host is handed over with the call, so it is destroyed even when null is returned.
std::unique_ptr<Host> MakeRecordingHost(const RecordSettings& s, std::unique_ptr<Host> inner,
                                        Machine& m, std::string& error) {
  std::unique_ptr<RecordWriter> writer;
  if (s.kind == RecordKind::Gif) writer = MakeGifWriter(s.path, error, s.inputs);
  if (s.kind == RecordKind::Cast) writer = MakeCastWriter(s.path, error, s.inputs);
  if (s.kind == RecordKind::Frames) writer = MakeFrameFolderWriter(s.path, error, s.inputs);
  if (s.kind == RecordKind::Mp4 || s.kind == RecordKind::WebM) writer = MakeVideoWriter(s, m, error);
  if (!writer) return nullptr;
  return MakeRecordingHostWith(s, std::move(inner), std::move(writer), m);
}

// The writer must not be null: the constructor calls it at once.
std::unique_ptr<Host> MakeRecordingHostWith(const RecordSettings& s, std::unique_ptr<Host> inner,
                                            std::unique_ptr<RecordWriter> writer, Machine& m) {
  return std::make_unique<RecordingHost>(s, std::move(inner), std::move(writer), m);
}

}  // namespace pav
