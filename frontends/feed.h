// SPDX-License-Identifier: MIT
// The scripted input feed: tokens separated by white space (key names as
// tmux send-keys names them, typed text, mouse moves and clicks, snap:FILE
// and +N timing).  Parsing is pure; FeedPlayer acts on the tokens as the
// program waits, for every frontend (a real one types it before live input).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontends/output_file.h"
#include "machine/keys.h"
#include "machine/machine.h"

namespace pav {

struct FeedToken {
  enum Kind { Key, MouseMove, MouseClick, MouseDown, MouseUp, Snap } kind = Key;
  PcKey key;              // Key: a named key, or
  std::string text;       // Key: characters typed one after another
  int row = 0, col = 0;   // MouseMove (cells, from 1)
  uint16_t button = 0;    // MouseClick/Down/Up: 1 left, 2 right, 4 middle
  std::string file;       // Snap
  bool timed = false;     // preceded by +N
  double afterTicks = 0;  // N
};

// Parses a feed; on a bad token returns false with a message naming it.
bool ParseFeed(const std::string& text, std::vector<FeedToken>& out,
               std::string& error);
// The same check without keeping the tokens: a long feed costs no more
// than its text.
bool CheckFeed(const std::string& text, std::string& error);
// The token that begins at or after `at` (its +N included), `at` moved past
// it; false at the end, or with error set for a bad token.
bool NextFeedToken(const std::string& text, size_t& at, FeedToken& token, std::string& error);

class FeedPlayer {
 public:
  explicit FeedPlayer(std::vector<FeedToken> tokens);
  // A checked feed's text, each token made from it when it comes next.
  explicit FeedPlayer(std::string text);
  bool Exhausted() const { return tokens_.empty(); }
  // Acts on every timed token that is due at the machine's time.
  void ActOnDue(Machine& m);
  // The machine time of the next timed token, if the next token is timed.
  std::optional<uint64_t> NextTimedAt(const Machine& m) const;
  // The next token is untimed: act on it (one per waiting moment).
  bool ActOnUntimed(Machine& m);
  // Time of the last token acted on (for +N).
  uint64_t lastAt = 0;
  bool started = false;
  // Told why when a snap: file cannot be written (the feed goes on).
  std::function<void(const std::string& error)> failed;
  // The run's inputs, which a snap: file never replaces.
  InputCheck inputs;

 private:
  void Act(Machine& m, const FeedToken& t);
  // The next token from the text into tokens_, when tokens_ is empty.
  void Refill();
  FeedToken Take();
  std::deque<FeedToken> tokens_;          // the tokens given, or the next of the text
  std::function<bool(FeedToken&)> next_;  // the text's next token, if any
};

}  // namespace pav
