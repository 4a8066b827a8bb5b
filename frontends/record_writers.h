// SPDX-License-Identifier: MIT
// The kinds of recording file, behind one small interface: an animated
// GIF, an asciicast (version 2) for terminal players, a folder of
// numbered PNG frames with an ffconcat list of their durations, and a
// video with the speaker's sound.
// Each is given finished frames by the timeline (record_timeline.h).
#pragma once

#include <memory>
#include <string>

#include "frontends/record.h"
#include "frontends/record_render.h"

namespace pav {

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  // Pictures show blinking as frames; a terminal blinks by itself.
  virtual bool DrawsBlink() const = 0;
  // The smallest time between two frames, in seconds.
  virtual double MinGap() const = 0;
  virtual void Write(const ScreenLook& look, bool blinkOn, double start, double duration) = 0;
  // Completes the file; false with a message when anything could not be
  // written.
  virtual bool Close(std::string& error) = 0;
  int frames = 0;
};

// Each is null, with a message in error, when the file cannot be made.
std::unique_ptr<RecordWriter> MakeGifWriter(const std::string& path, std::string& error,
                                            const InputCheck& inputs = {});
std::unique_ptr<RecordWriter> MakeCastWriter(const std::string& path, std::string& error,
                                             const InputCheck& inputs = {});
std::unique_ptr<RecordWriter> MakeFrameFolderWriter(const std::string& folder, std::string& error,
                                                    const InputCheck& inputs = {});
// A video (s.kind Mp4 or WebM) with the sound of the machine's speaker.
std::unique_ptr<RecordWriter> MakeVideoWriter(const RecordSettings& s, Machine& m, std::string& error);
// False with the reason when the video module cannot be loaded.
bool VideoRecordingAvailable(std::string& error);

// The recording host over a writer of the caller's (MakeRecordingHost
// picks one by the settings' kind).
std::unique_ptr<Host> MakeRecordingHostWith(const RecordSettings& settings, std::unique_ptr<Host> inner,
                                            std::unique_ptr<RecordWriter> writer, Machine& m);

}  // namespace pav
