// SPDX-License-Identifier: MIT
// Encoding the frames: the changed rectangle, the dots as they are and
// with the unchanged ones transparent, and the file's blocks around the
// compressed images.
#include "frontends/gif_encode.h"

#include <algorithm>
#include <cstring>

namespace pav {

namespace {

constexpr long kMaxDelay = 65535;
constexpr int kSubBlock = 255;
constexpr unsigned kMostColours = 16;

void PutWord(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char(v >> 8 & 0xFF);
}

// The smallest LZW code size for indexes whose bits or-ed together are
// these (GIF takes no less than 2).
int CodeSizeFor(unsigned bits) {
  int size = 2;
  while ((1u << size) <= bits) ++size;
  return size;
}

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
  size_t width() const { return size_t(x1 - x0); }
  size_t dots() const { return width() * size_t(y1 - y0); }
};

uint64_t Word(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The first and last places where two rows differ, eight dots at a time;
// false when they are the same.
bool RowDifference(const uint8_t* a, const uint8_t* b, size_t n, size_t& first, size_t& last) {
  size_t i = 0;
  while (i + 8 <= n && Word(a + i) == Word(b + i)) i += 8;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return false;
  first = i;
  size_t j = n;
  while (j >= i + 8 && Word(a + j - 8) == Word(b + j - 8)) j -= 8;
  while (a[j - 1] == b[j - 1]) --j;
  last = j - 1;
  return true;
}

// The smallest rectangle holding every dot that differs from what is
// shown, looked for inside `within`; false when none does.
bool ChangedBox(const GifStream& g, const uint8_t* pic, const Box& within, Box& b) {
  const size_t w = size_t(g.width), from = size_t(within.x0);
  size_t left = w, right = 0;
  int top = -1, bottom = -1;
  for (int y = within.y0; y < within.y1; ++y) {
    size_t first = 0, last = 0;
    size_t at = size_t(y) * w + from;
    if (!RowDifference(pic + at, g.shown.data() + at, within.width(), first, last)) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, from + first);
    right = std::max(right, from + last);
  }
  if (top < 0) return false;
  b = {int(left), top, int(right) + 1, bottom + 1};
  return true;
}

// The box's dots in f.dots; an index beyond the palette (a caller's
// fault) is shown as one inside it.  All the indexes or-ed together,
// which need as many bits as the highest.
unsigned CopyBox(const GifStream& g, GifFrame& f, const uint8_t* pic, const Box& b) {
  const size_t w = size_t(g.width), bw = b.width();
  f.dots.resize(b.dots());
  for (int y = b.y0; y < b.y1; ++y) {
    std::memcpy(f.dots.data() + size_t(y - b.y0) * bw, pic + y * w + b.x0, bw);
  }
  uint64_t any = 0;
  size_t i = 0, n = f.dots.size();
  for (; i + 8 <= n; i += 8) any |= Word(f.dots.data() + i);
  for (; i < n; ++i) any |= f.dots[i];
  unsigned bits = 0;
  for (int k = 0; k < 8; ++k) bits |= unsigned(any >> (8 * k)) & 0xFF;
  const unsigned mask = (1u << g.paletteBits) - 1;
  if (bits & ~mask) {
    for (uint8_t& d : f.dots) d &= uint8_t(mask);
    bits &= mask;
  }
  return bits;
}

// Of eight bytes: the high bit of each byte that is zero.
uint64_t ZeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The unchanged dots of f.clear, marked 0xFF, as the transparent index or
// as their own colour: a stretch of them in one colour keeps it, so that
// it joins the changed dots of that colour around it in one run, unless it
// is long enough to be a run by itself; a stretch of several colours is
// one transparent run.  All the indexes then used or-ed together.
unsigned FillUnchanged(GifFrame& f, uint8_t transparent) {
  constexpr size_t kLongStretch = 64;
  uint8_t* clear = f.clear.data();
  const uint8_t* dots = f.dots.data();
  const size_t n = f.clear.size();
  unsigned bits = 0;
  for (size_t i = 0; i < n;) {
    if (clear[i] != 0xFF) {
      ++i;
      continue;
    }
    // While it may keep its colour dot by dot, then to its end eight at a
    // time.
    const uint8_t colour = dots[i];
    size_t end = i + 1;
    while (end < n && clear[end] == 0xFF && dots[end] == colour && end - i < kLongStretch) ++end;
    bool own = end - i < kLongStretch && (end == n || clear[end] != 0xFF);
    if (!own) {
      while (end + 8 <= n && Word(clear + end) == ~0ull) end += 8;
      while (end < n && clear[end] == 0xFF) ++end;
    }
    std::memset(clear + i, own ? colour : transparent, end - i);
    if (own) bits |= colour;
    i = end;
  }
  return bits;
}

// The box with the dots that did not change as the transparent index
// where that makes runs (FillUnchanged), in f.clear: the index (the lowest
// that no changed dot uses) and the indexes used or-ed together; false
// when every dot changed or every index is used.  Eight dots at a time: an
// unchanged dot is first marked 0xFF, which no index is.
bool TransparentBox(const GifStream& g, GifFrame& f, const Box& b, unsigned& transparent, unsigned& bits) {
  const size_t w = size_t(g.width), bw = b.width();
  f.clear.resize(f.dots.size());
  uint32_t used = 0;
  uint64_t unchanged = 0;  // not 0 when some dot did not change
  for (int y = b.y0; y < b.y1; ++y) {
    const uint8_t* was = g.shown.data() + y * w + b.x0;
    const uint8_t* dots = f.dots.data() + size_t(y - b.y0) * bw;
    uint8_t* trial = f.clear.data() + size_t(y - b.y0) * bw;
    size_t x = 0;
    for (; x + 8 <= bw; x += 8) {
      uint64_t now = Word(dots + x), change = now ^ Word(was + x);
      if (change == 0) {
        std::memset(trial + x, 0xFF, 8);
        unchanged = 1;
        continue;
      }
      uint64_t same = ZeroBytes(change), marked = now | (same >> 7) * 0xFF;
      std::memcpy(trial + x, &marked, 8);
      unchanged |= same;
      for (int k = 0; k < 64; k += 8) used |= 1u << (marked >> k & 31);
    }
    for (; x < bw; ++x) {
      bool same = dots[x] == was[x];
      trial[x] = same ? 0xFF : dots[x];
      unchanged |= same;
      used |= 1u << (trial[x] & 31);
    }
  }
  used &= 0xFFFF;  // the marks set bit 31
  transparent = 0;
  while (transparent < (1u << g.paletteBits) && (used >> transparent & 1)) ++transparent;
  if (unchanged == 0 || transparent >= (1u << g.paletteBits)) return false;
  bits = transparent | FillUnchanged(f, uint8_t(transparent));
  for (unsigned i = 0; i < kMostColours; ++i) bits |= (used >> i & 1) ? i : 0;
  return true;
}

// The graphic control extension: shown over the picture before, for delay
// hundredths, with a transparent index or none (-1).
void AppendControl(std::string& out, long delay, int transparent) {
  out += "\x21\xF9\x04";
  out += char(1 << 2 | (transparent >= 0 ? 1 : 0));
  PutWord(out, unsigned(delay));
  out += char(transparent >= 0 ? transparent : 0);
  out += '\0';
}

void AppendDescriptor(std::string& out, int x, int y, int w, int h) {
  out += '\x2C';
  PutWord(out, unsigned(x));
  PutWord(out, unsigned(y));
  PutWord(out, unsigned(w));
  PutWord(out, unsigned(h));
  out += '\0';  // no colour table of its own, not interlaced
}

// The image data: the code size, the codes in sub-blocks, the terminator.
void AppendData(std::string& out, int codeSize, const LzwSpace& codes) {
  out += char(codeSize);
  for (size_t at = 0; at < codes.count; at += kSubBlock) {
    size_t n = std::min<size_t>(kSubBlock, codes.count - at);
    out += char(n);
    out.append(reinterpret_cast<const char*>(codes.out.data()) + at, n);
  }
  out += '\0';
}

// A frame of one transparent dot: a delay goes on.
void AppendEmptyFrame(std::string& out, long delay) {
  AppendControl(out, delay, 0);
  AppendDescriptor(out, 0, 0, 1, 1);
  // Code size 2: the clear code 4, the index 0 and the end code 5, in 3
  // bits each.
  out += std::string("\x02\x02\x44\x01\x00", 5);
}

// The frame's rectangle and its two forms; false when no dot differs from
// what is shown.
void Prepare(const GifStream& g, GifFrame& f, const uint8_t* pic, const Box& b, bool first, long delay) {
  f.x = b.x0;
  f.y = b.y0;
  f.width = int(b.width());
  f.height = b.y1 - b.y0;
  f.delay = delay;
  f.compressed = f.keptClear = false;
  f.dotsCodeSize = CodeSizeFor(CopyBox(g, f, pic, b));
  unsigned transparent = 0, bits = 0;
  f.hasClear = !first && TransparentBox(g, f, b, transparent, bits);
  f.transparent = f.hasClear ? int(transparent) : -1;
  f.clearCodeSize = f.hasClear ? CodeSizeFor(bits) : 2;
}

// Compresses the held frames not yet compressed, side by side.
void CompressHeld(GifStream& g) {
  LzwJob jobs[kGifBatch];
  GifFrame* frames[kGifBatch];
  int n = 0;
  for (int i = 0; i < g.held; ++i) {
    GifFrame& f = g.frames[(g.first + i) % kGifBatch];
    if (f.compressed) continue;
    frames[n] = &f;
    jobs[n].candidates[0] = {f.dots, f.dotsCodeSize, &f.dotsCodes};
    jobs[n].candidates[1] = {f.clear, f.clearCodeSize, &f.clearCodes};
    jobs[n].count = f.hasClear ? 2 : 1;
    ++n;
  }
  EncodeLzw(std::span<LzwJob>(jobs, size_t(n)));
  for (int k = 0; k < n; ++k) {
    frames[k]->compressed = true;
    frames[k]->keptClear = jobs[k].kept == 1;
  }
}

// Writes a compressed frame with its delay; a delay longer than a frame
// takes goes on in empty frames.
void WriteFrame(GifStream& g, const GifFrame& f) {
  long first = std::min(f.delay, kMaxDelay);
  AppendControl(g.out, first, f.keptClear ? f.transparent : -1);
  AppendDescriptor(g.out, f.x, f.y, f.width, f.height);
  AppendData(g.out, f.keptClear ? f.clearCodeSize : f.dotsCodeSize, f.keptClear ? f.clearCodes : f.dotsCodes);
  for (long left = f.delay - first; left > 0; left -= kMaxDelay) AppendEmptyFrame(g.out, std::min(left, kMaxDelay));
}

}  // namespace

void BeginGif(GifStream& g, int width, int height, std::span<const Rgb> palette) {
  g = GifStream{};
  g.width = width;
  g.height = height;
  int colours = int(std::clamp<size_t>(palette.size(), 1, kMostColours));
  while ((1 << g.paletteBits) < colours) ++g.paletteBits;
  g.out = "GIF89a";
  PutWord(g.out, unsigned(width));
  PutWord(g.out, unsigned(height));
  g.out += char(0x80 | (g.paletteBits - 1) << 4 | (g.paletteBits - 1));
  g.out += '\0';  // background colour
  g.out += '\0';  // square dots
  for (int i = 0; i < (1 << g.paletteBits); ++i) {
    Rgb c = i < colours ? palette[size_t(i)] : Rgb{};
    g.out += char(c.r);
    g.out += char(c.g);
    g.out += char(c.b);
  }
  // The NETSCAPE2.0 application block: loop forever.
  g.out += "\x21\xFF\x0BNETSCAPE2.0";
  g.out += std::string("\x03\x01\x00\x00\x00", 5);
}

void AddGifFrame(GifStream& g, std::span<const uint8_t> picture, long delay, const GifRect* changed) {
  size_t size = size_t(g.width) * size_t(g.height);
  if (size == 0 || picture.size() < size) return;
  delay = std::max(1L, delay);
  const uint8_t* pic = picture.data();
  bool first = g.shown.empty();
  Box b{0, 0, g.width, g.height}, within = b;
  if (changed) {
    within.x0 = std::clamp(changed->x, 0, g.width);
    within.y0 = std::clamp(changed->y, 0, g.height);
    within.x1 = std::clamp(changed->x + changed->width, within.x0, g.width);
    within.y1 = std::clamp(changed->y + changed->height, within.y0, g.height);
  }
  if (!first && !ChangedBox(g, pic, within, b)) {
    // Nothing to see: the frame before lasts longer.
    if (g.held > 0) g.frames[(g.first + g.held - 1) % kGifBatch].delay += delay;
    return;
  }
  if (first) g.shown.assign(size, 0);
  GifFrame& f = g.frames[(g.first + g.held) % kGifBatch];
  Prepare(g, f, pic, b, first, delay);
  ++g.held;
  for (int y = b.y0; y < b.y1; ++y) {
    std::memcpy(g.shown.data() + size_t(y) * size_t(g.width) + size_t(b.x0),
                f.dots.data() + size_t(y - b.y0) * b.width(), b.width());
  }
  int waiting = 0;
  for (int i = 0; i < g.held; ++i) waiting += !g.frames[(g.first + i) % kGifBatch].compressed;
  if (waiting == kGifBatch) CompressHeld(g);
  // Every frame but the last has its delay.
  while (g.held > 1 && g.frames[g.first].compressed) {
    WriteFrame(g, g.frames[g.first]);
    g.first = (g.first + 1) % kGifBatch;
    --g.held;
  }
  ++g.count;
}

void EndGif(GifStream& g) {
  CompressHeld(g);
  for (; g.held > 0; --g.held) {
    WriteFrame(g, g.frames[g.first]);
    g.first = (g.first + 1) % kGifBatch;
  }
  g.out += '\x3B';
}

}  // namespace pav
