// SPDX-License-Identifier: MIT
// Texts, text arrays and the two buffer layouts of the editor's blocks:
// fixed-width rows (row k at byte (k - 1) x w) and CR LF lines (line k after
// the (k - 1)-th carriage return and the byte after it).  Rotations swap
// whole texts, so moving a line never copies its characters.
#include <algorithm>
#include <utility>

#include "console/texts.h"

namespace pav {

namespace {

constexpr uint8_t kCr = 13, kLf = 10;

bool IsBlank(char c) { return c == ' ' || c == '\0'; }

// Start of line k (k >= 1) of a CR LF buffer: k - 1 times the scan for a
// carriage return (each looking at most at limit bytes), stepping over it
// and the line feed after it.  size bounds the whole buffer.
size_t LineStart(std::span<const uint8_t> buffer, size_t size, int k, size_t limit) {
  size_t at = 0;
  for (int i = 1; i < k && at < size; ++i) {
    size_t end = std::min(size, at + limit);
    size_t cr = at;
    while (cr < end && buffer[cr] != kCr) ++cr;
    if (cr >= end) return size;  // no more lines
    at = cr + 2;
  }
  return std::min(at, size);
}

}  // namespace

int TextLength(std::string_view text) { return int(text.size()); }

int FirstCharCode(std::string_view text) { return text.empty() ? -1 : uint8_t(text[0]); }

int LeadingBlankCount(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && IsBlank(text[n])) ++n;
  return int(n);
}

int16_t IsBlankText(std::string_view text) {
  return size_t(LeadingBlankCount(text)) == text.size() ? -1 : 0;
}

int LastNonEmpty(std::span<const std::string> texts, int n) {
  for (int i = std::min<long>(n, long(texts.size()) - 1); i >= 1; --i) {
    if (!texts[size_t(i)].empty()) return i;
  }
  return 0;
}

void RotateTextsUp(std::span<std::string> texts, int e, int n) {
  for (int i = 0; i < n; ++i) {
    long a = long(e) + i, b = a + 1;
    if (a < 0 || b >= long(texts.size())) return;
    std::swap(texts[size_t(a)], texts[size_t(b)]);
  }
}

void RotateTextsDown(std::span<std::string> texts, int e, std::string& v, int n) {
  if (n < 1 || e < 0 || long(e) + n >= long(texts.size())) return;
  for (int i = n; i >= 1; --i) std::swap(texts[size_t(e + i)], texts[size_t(e + i - 1)]);
  std::swap(texts[size_t(e)], v);
}

void CopySlicesToBuffer(std::span<const std::string> texts, int rows, int start, int width,
                        std::span<uint8_t> buffer) {
  if (width <= 0) return;
  size_t at = 0;
  long s = long(start) - 1;
  for (int i = 0; i < rows && size_t(i) < texts.size(); ++i) {
    const std::string& t = texts[size_t(i)];
    for (int j = 0; j < width; ++j, ++at) {
      if (at >= buffer.size()) return;
      long p = s + j;
      buffer[at] = (p >= 0 && p < long(t.size())) ? uint8_t(t[size_t(p)]) : uint8_t(' ');
    }
  }
}

void GetRecord(std::string& text, int k, std::span<const uint8_t> buffer) {
  if (text.empty() || k < 1) return;
  size_t from = size_t(k - 1) * text.size();
  for (size_t j = 0; j < text.size() && from + j < buffer.size(); ++j) {
    text[j] = char(buffer[from + j]);
  }
}

long WriteLinesToBuffer(std::span<const std::string> texts, std::span<uint8_t> buffer, int n) {
  size_t at = 0;
  for (int i = 0; i < n && size_t(i) < texts.size(); ++i) {
    const std::string& t = texts[size_t(i)];
    for (size_t j = 0; j < t.size() + 2; ++j, ++at) {
      if (at >= buffer.size()) return long(at);
      buffer[at] = j < t.size() ? uint8_t(t[j]) : (j == t.size() ? kCr : kLf);
    }
  }
  return long(at);
}

int32_t LinesBufferSize(std::span<const std::string> texts, int n) {
  uint16_t sum = 0;
  for (int i = 0; i < n && size_t(i) < texts.size(); ++i) {
    sum = uint16_t(sum + texts[size_t(i)].size() + 2);
  }
  return sum;
}

int BufferLineLength(std::span<const uint8_t> buffer, int size, int k) {
  if (k <= 0 || size <= 0) return 0;
  size_t total = std::min(size_t(size), buffer.size());
  size_t at = LineStart(buffer, total, k, total);
  size_t end = at;
  while (end < total && buffer[end] != kCr) ++end;
  return int(end - at);
}

void GetBufferLine(std::string& text, std::span<const uint8_t> buffer, int k) {
  if (k <= 0) return;
  size_t at = LineStart(buffer, buffer.size(), k, 32767);
  for (size_t j = 0; j < text.size() && at + j < buffer.size(); ++j) text[j] = char(buffer[at + j]);
}

}  // namespace pav
