// SPDX-License-Identifier: MIT
// The input feed: parsing and acting on tokens.
#include "frontends/feed.h"

#include <cctype>
#include <cstdlib>

#include "console/screenfile.h"
#include "frontends/sinks.h"

namespace pav {

namespace {

// Splits the feed into tokens: white space separates them, "..." keeps
// its blanks (the quotes are part of the token).
bool SplitTokens(const std::string& text, std::vector<std::string>& out, std::string& error) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    std::string token;
    if (text[i] == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string::npos) {
        error = "unterminated quoted text in the input feed";
        return false;
      }
      token = text.substr(i, close - i + 1);
      i = close + 1;
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) token += text[i++];
    }
    out.push_back(token);
  }
  return true;
}

bool ParseNumber(const std::string& s, double& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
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
  if (row < 1 || row > 25 || col < 1 || col > 80) return false;
  t.kind = FeedToken::MouseMove;
  t.row = int(row);
  t.col = int(col);
  return true;
}

void AddText(const std::string& text, bool timed, double after, std::vector<FeedToken>& out) {
  FeedToken t;
  t.kind = FeedToken::Key;
  t.timed = timed;
  t.afterTicks = after;
  t.text = text;
  out.push_back(t);
}

}  // namespace

bool ParseFeed(const std::string& text, std::vector<FeedToken>& out, std::string& error) {
  std::vector<std::string> tokens;
  if (!SplitTokens(text, tokens, error)) return false;
  bool timed = false;
  double after = 0;
  for (const std::string& tok : tokens) {
    FeedToken t;
    if (tok.size() > 1 && tok[0] == '+' && ParseNumber(tok.substr(1), after)) {
      timed = true;
      continue;
    }
    t.timed = timed;
    t.afterTicks = after;
    if (tok.rfind("mouse:", 0) == 0) {
      if (!ParseMouse(tok.substr(6), t)) {
        error = "bad mouse token in the input feed: " + tok;
        return false;
      }
      out.push_back(t);
    } else if (tok.rfind("snap:", 0) == 0 && tok.size() > 5) {
      t.kind = FeedToken::Snap;
      t.file = tok.substr(5);
      out.push_back(t);
    } else if (tok.size() >= 2 && tok.front() == '"' && tok.back() == '"') {
      AddText(tok.substr(1, tok.size() - 2), timed, after, out);
    } else if (PcKey k = KeyFromName(tok); k.valid) {
      t.kind = FeedToken::Key;
      t.key = k;
      out.push_back(t);
    } else {
      AddText(tok, timed, after, out);
    }
    timed = false;
    after = 0;
  }
  return true;
}

FeedPlayer::FeedPlayer(std::vector<FeedToken> tokens) : tokens_(tokens.begin(), tokens.end()) {}

std::optional<uint64_t> FeedPlayer::NextTimedAt(const Machine& m) const {
  if (tokens_.empty() || !tokens_.front().timed) return std::nullopt;
  uint64_t base = started ? lastAt : m.startCycles;
  return base + CyclesForTicks(tokens_.front().afterTicks);
}

void FeedPlayer::ActOnDue(Machine& m) {
  while (true) {
    std::optional<uint64_t> at = NextTimedAt(m);
    if (!at || *at > m.cycles) return;
    FeedToken t = tokens_.front();
    tokens_.pop_front();
    lastAt = *at;
    started = true;
    Act(m, t);
  }
}

bool FeedPlayer::ActOnUntimed(Machine& m) {
  if (tokens_.empty() || tokens_.front().timed) return false;
  FeedToken t = tokens_.front();
  tokens_.pop_front();
  lastAt = m.cycles;
  started = true;
  Act(m, t);
  return true;
}

void FeedPlayer::Act(Machine& m, const FeedToken& t) {
  switch (t.kind) {
    case FeedToken::Key:
      if (t.text.empty()) {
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
      MouseMoved(m, (t.col - 1) * 8, (t.row - 1) * 8);
      break;
    case FeedToken::MouseClick:
      MouseButtons(m, m.mouse.buttons | t.button);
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
      if (!WriteScreenDump(m, HostPath(m.dos.files, t.file), error) && failed) failed(error);
      break;
    }
  }
}

}  // namespace pav
