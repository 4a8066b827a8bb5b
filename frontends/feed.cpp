// SPDX-License-Identifier: MIT
// The input feed: parsing and acting on tokens.
#include "frontends/feed.h"

#include <cctype>
#include <cstdlib>

#include "frontends/sinks.h"

namespace pav {

namespace {

// The next word of the feed from `at`: white space separates them, "..."
// keeps its blanks (the quotes are part of the word).  False at the end, or
// with error set for an unterminated quote.
bool NextWord(const std::string& text, size_t& at, std::string& word, std::string& error) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at >= text.size()) return false;
  size_t start = at;
  // A quote opens quoted text only at the start of a word. The word ends right at the closing
  // quote, so "a"b gives two words, the second being b.
  if (text[at] == '"') {
    size_t close = text.find('"', at + 1);
    if (close == std::string::npos) {
      error = "unterminated quoted text in the input feed";
      at = text.size();
      return false;
    }
    at = close + 1;
  } else {
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  word.assign(text, start, at - start);
  return true;
}

bool ParseNumber(const std::string& s, double& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  // The whole string must be used up, so 2.5 passes and 2x does not. The range test also turns
  // down NaN and infinity, which strtod accepts.
  return end && *end == 0 && value >= 0 && value < 1e9;
}

bool ParseMouse(const std::string& arg, FeedToken& t) {
  static const struct {
    const char* name;
    FeedToken::Kind kind;
    uint16_t button;
  } kButtons[] = {
      {"left", FeedToken::MouseClick, 1},      {"right", FeedToken::MouseClick, 2},
      {"middle", FeedToken::MouseClick, 4},    {"left-down", FeedToken::MouseDown, 1},
      {"right-down", FeedToken::MouseDown, 2}, {"middle-down", FeedToken::MouseDown, 4},
      {"left-up", FeedToken::MouseUp, 1},      {"right-up", FeedToken::MouseUp, 2},
      {"middle-up", FeedToken::MouseUp, 4},
  };
  for (const auto& b : kButtons) {
    if (arg == b.name) {
      t.kind = b.kind;
      t.button = b.button;
      return true;
    }
  }
  size_t comma = arg.find(',');
  if (comma == std::string::npos) return false;
  double row = 0, col = 0;
  if (!ParseNumber(arg.substr(0, comma), row) || !ParseNumber(arg.substr(comma + 1), col)) return false;
  // The range is tested before the fraction is cut off: 25.5 is refused as a row, while 3.9
  // becomes row 3.
  if (row < 1 || row > 25 || col < 1 || col > 80) return false;
  t.kind = FeedToken::MouseMove;
  t.row = int(row);
  t.col = int(col);
  return true;
}

void SetText(const std::string& text, FeedToken& t) {
  t.kind = FeedToken::Key;
  t.text = text;
}

// The token a word stands for; false with error set when it stands for none.
bool TokenOfWord(const std::string& word, FeedToken& t, std::string& error) {
  if (word.rfind("mouse:", 0) == 0) {
    if (ParseMouse(word.substr(6), t)) return true;
    error = "bad mouse token in the input feed: " + word;
    return false;
  }
  if (word.rfind("snap:", 0) == 0 && word.size() > 5) {
    t.kind = FeedToken::Snap;
    t.file = word.substr(5);
  } else if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
    // Quoted words are tested before key names, so "Enter" in quotes types five letters instead of
    // pressing the key.
    SetText(word.substr(1, word.size() - 2), t);
  } else if (PcKey k = KeyFromName(word); k.valid) {
    t.kind = FeedToken::Key;
    t.key = k;
  } else {
    // A word that names no key is typed as it stands, so a misspelt key name is no error.
    SetText(word, t);
  }
  return true;
}

}  // namespace

bool NextFeedToken(const std::string& text, size_t& at, FeedToken& token, std::string& error) {
  error.clear();
  // A fresh token keeps the timing and fields of the one before from leaking into this one.
  token = FeedToken{};
  std::string word;
  double after = 0;
  while (NextWord(text, at, word, error)) {
    // A +N only marks the token that follows. Of several in a row the last one counts: +1 +2 a
    // waits 2 ticks, not 3. A lone + is ordinary text.
    if (word.size() > 1 && word[0] == '+' && ParseNumber(word.substr(1), after)) {
      token.timed = true;
      token.afterTicks = after;
      continue;
    }
    return TokenOfWord(word, token, error);
  }
  return false;
}

// Tokens are appended to out, and those read before a bad one stay there.
bool ParseFeed(const std::string& text, std::vector<FeedToken>& out, std::string& error) {
  size_t at = 0;
  FeedToken token;
  while (NextFeedToken(text, at, token, error)) out.push_back(token);
  // NextFeedToken returns false both at the end and on a bad token; only error tells them apart.
  return error.empty();
}

bool CheckFeed(const std::string& text, std::string& error) {
  size_t at = 0;
  FeedToken token;
  while (NextFeedToken(text, at, token, error)) {
  }
  return error.empty();
}

FeedPlayer::FeedPlayer(std::vector<FeedToken> tokens) : tokens_(tokens.begin(), tokens.end()) {}

// The parser is reached only through next_, so a program that never
// plays a feed's text (the web page's player) does not carry it.
FeedPlayer::FeedPlayer(std::string text) {
  // The closure owns the text and its position, which moves on with each call. Its error is
  // dropped, so a bad token would end the feed silently; the text must have passed CheckFeed
  // first.
  next_ = [text = std::move(text), at = size_t(0)](FeedToken& token) mutable {
    std::string error;
    return NextFeedToken(text, at, token, error);
  };
  // Loading the first token now makes Exhausted() right before anything is taken.
  Refill();
}

void FeedPlayer::Refill() {
  FeedToken token;
  if (tokens_.empty() && next_ && next_(token)) tokens_.push_back(std::move(token));
}

// tokens_ must not be empty; both callers check that first. Refilling before the return keeps
// Exhausted() and the next token's timing current.
FeedToken FeedPlayer::Take() {
  FeedToken t = std::move(tokens_.front());
  tokens_.pop_front();
  Refill();
  return t;
}

std::optional<uint64_t> FeedPlayer::NextTimedAt(const Machine& m) const {
  if (tokens_.empty() || !tokens_.front().timed) return std::nullopt;
  uint64_t base = started ? lastAt : m.startCycles;
  return base + CyclesForTicks(tokens_.front().afterTicks);
}

void FeedPlayer::ActOnDue(Machine& m) {
  while (true) {
    std::optional<uint64_t> at = NextTimedAt(m);
    if (!at || *at > m.cycles) return;
    FeedToken t = Take();
    // The due time is kept, not the machine's time, so late service does not add up. With +10 a
    // +10 b first looked at on tick 25, both act at once and lastAt ends at tick 20.
    lastAt = *at;
    started = true;
    Act(m, t);
  }
}

bool FeedPlayer::ActOnUntimed(Machine& m) {
  if (tokens_.empty() || tokens_.front().timed) return false;
  FeedToken t = Take();
  // An untimed token has no due time, so a +N after it counts from the moment it was acted on.
  lastAt = m.cycles;
  started = true;
  Act(m, t);
  return true;
}

void FeedPlayer::Act(Machine& m, const FeedToken& t) {
  switch (t.kind) {
    case FeedToken::Key:
      if (t.text.empty()) {
        // Both shift bits are cleared first, so that the shift of an earlier key does not stick;
        // the other flags stay.
        m.keyFlags = uint8_t((m.keyFlags & ~(kShiftLeft | kShiftRight)) | (t.key.shift ? kShiftLeft : 0));
        TypeKey(m, t.key.scan, t.key.ch);
      } else {
        for (unsigned char c : t.text) {
          PcKey k = KeyForChar(c);
          m.keyFlags = uint8_t((m.keyFlags & ~(kShiftLeft | kShiftRight)) | (k.shift ? kShiftLeft : 0));
          TypeKey(m, k.scan, k.ch);
        }
      }
      break;
    case FeedToken::MouseMove:
      // Cells count from 1 and are 8 units wide and high: mouse:3,4 moves to x 24, y 16.
      MouseMoved(m, (t.col - 1) * 8, (t.row - 1) * 8);
      break;
    case FeedToken::MouseClick:
      MouseButtons(m, m.mouse.buttons | t.button);
      // The button goes down now and is marked for release once the program has read it, so a
      // click needs no separate up token.
      m.mouse.releaseAfterRead |= t.button;
      break;
    case FeedToken::MouseDown:
      MouseButtons(m, m.mouse.buttons | t.button);
      break;
    case FeedToken::MouseUp:
      MouseButtons(m, m.mouse.buttons & ~t.button);
      break;
    case FeedToken::Snap: {
      std::string error;
      if (!WriteScreenDump(m, HostPath(m.dos.files, t.file), error, inputs) && failed) failed(error);
      break;
    }
  }
}

}  // namespace pav
