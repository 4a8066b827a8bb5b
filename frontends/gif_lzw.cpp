// SPDX-License-Identifier: MIT
// LZW streams stepped side by side.
#include "frontends/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pav {

namespace {

constexpr unsigned kMaxCode = 4095;
constexpr unsigned kRow = 16;  // the widest row: code size 4
constexpr int kMostJobs = 4, kMostStreams = 2 * kMostJobs;
// How often candidates racing each other are compared, and how far behind
// the other one may fall before it is given up.
constexpr size_t kRaceStretch = 8192;
constexpr size_t kRaceSlack = 256;
// How many codes of a full dictionary are judged at a time.
constexpr size_t kJudgedCodes = 64;
// The strings of one index are listed by their length, up to one for
// each code; a run of at least a word of them (8) is taken at once rather
// than step by step.
constexpr unsigned kRunRow = kMaxCode + 1;

uint64_t Word(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

struct LzwStream {
  // The dictionary; a code's row is as long as the code size needs, so
  // that small ones stay in the cache.
  uint16_t* next = nullptr;
  uint32_t* made = nullptr;  // the slots filled, to empty them again
  size_t madeCount = 0;
  // The strings that repeat one index: runs[n * kRow + index] is the
  // code of the index n times, known for n up to runLength[index] (each is
  // added only after the one shorter by one).
  uint16_t* runs = nullptr;
  unsigned runLength[kRow] = {};
  uint8_t* out = nullptr;  // room for the worst case
  size_t outCount = 0;
  uint64_t bits = 0;
  int count = 0, size = 0, codeSize = 0;
  unsigned clear = 0, end = 0, last = 0, prefix = 0;
  // The dictionary is full; where its life began and the codes since, and
  // where the codes it is judged by began and how many.
  bool full = false;
  size_t lifeFrom = 0, lifeCodes = 0, judgedFrom = 0, judgedCodes = 0;
  const uint8_t* in = nullptr;  // the indexes, and how far they are read
  size_t pos = 0, length = 0;
  bool running = false;

  // Codes gather in `bits` and go out four bytes at a time.
  void Put(unsigned code) {
    bits |= uint64_t(code) << count;
    count += size;
    if (count < 32) return;
    for (int k = 0; k < 4; ++k) out[outCount + size_t(k)] = uint8_t(bits >> (8 * k));
    outCount += 4;
    bits >>= 32;
    count -= 32;
  }
  void Forget() {
    for (size_t i = 0; i < madeCount; ++i) next[made[i]] = 0;
    madeCount = 0;
    for (unsigned i = 0; i < kRow; ++i) {
      runs[kRow + i] = uint16_t(i);
      runLength[i] = 1;
    }
  }
  // The string so far followed by index is new: its prefix's code goes
  // out and, while there is room, it is added; the string is then the
  // index.  `at` is the index's place in the image.
  void Add(unsigned index, size_t at) {
    Put(prefix);
    ++lifeCodes;
    if (!full) {
      uint32_t slot = prefix << codeSize | index;
      next[slot] = uint16_t(++last);
      made[madeCount++] = slot;
      unsigned& known = runLength[index];
      if (prefix == runs[known * kRow + index]) runs[++known * kRow + index] = uint16_t(last);
      if (last >= (1u << size) && size < 12) ++size;
      if (last == kMaxCode) {
        full = true;
        judgedFrom = at;
        judgedCodes = 0;
      }
    } else if (++judgedCodes == kJudgedCodes) {
      Judge(at);
    }
    prefix = index;
  }
  // A full dictionary is kept while it serves: the text of a screen is
  // the same few glyphs all over, which one that has learnt them goes on
  // finding long after it is full.  It is cleared once its last codes
  // cover less than two thirds of the indexes a code has covered since the
  // clear before.
  void Judge(size_t at) {
    double recent = double(at - judgedFrom) / double(judgedCodes);
    double life = double(at - lifeFrom) / double(lifeCodes);
    judgedFrom = at;
    judgedCodes = 0;
    if (recent * 3 >= life * 2) return;
    Put(clear);
    Forget();
    size = codeSize + 1;
    last = end;
    full = false;
    lifeFrom = at;
    lifeCodes = 0;
  }
  // The string so far is the index once, and `length` more of it follow
  // from `at`: they are taken as stepping through them one by one would,
  // but a known repetition at a time.
  void TakeRun(unsigned index, size_t at, size_t length) {
    const uint16_t* codes = runs + index;
    size_t have = 1;  // times the string so far repeats the index
    while (have + length > runLength[index]) {
      size_t taken = runLength[index] - have;  // up to the longest known, then one that is new
      prefix = codes[runLength[index] * kRow];
      Add(index, at + taken);
      at += taken + 1;
      length -= taken + 1;
      have = 1;
    }
    prefix = codes[(have + length) * kRow];
  }
  // A string has ended at *p (Run's rare case; the common one, a string
  // that is known, keeps the prefix in a register): *p begins the next,
  // and a run of it that follows is taken at once.  Where to go on.
  [[gnu::noinline]] const uint8_t* Missed(const uint8_t* p, const uint8_t* stop) {
    unsigned index = *p;
    Add(index, size_t(p - in));
    const uint8_t* q = ++p;
    const uint64_t same = index * 0x0101010101010101ull;
    if (stop - q < 8 || Word(q) != same) return q;
    for (q += 8; q + 8 <= stop; q += 8) {
      if (uint64_t other = Word(q) ^ same) {
        q += std::countr_zero(other) / 8;
        break;
      }
    }
    while (q < stop && *q == index && stop - q < 8) ++q;
    TakeRun(index, size_t(p - in), size_t(q - p));
    return q;
  }
  void Finish() {
    Put(prefix);
    Put(end);
    for (; count > 0; count -= 8, bits >>= 8) out[outCount++] = uint8_t(bits);
    Forget();
    running = false;
  }
};

// A stream over a candidate: its work space grown to what the indexes
// could need at most (12 bits each), the clear code out, the first index
// read.
LzwStream Start(const LzwJob::Candidate& c) {
  LzwSpace& space = *c.space;
  if (space.next.size() < (kMaxCode + 1) * kRow) space.next.assign((kMaxCode + 1) * kRow, 0);
  if (space.made.size() < kMaxCode + 1) space.made.resize(kMaxCode + 1);
  if (space.runs.size() < kRunRow * kRow) space.runs.resize(kRunRow * kRow);
  size_t room = c.indexes.size() * 2 + 16;
  if (space.out.size() < room) space.out.resize(room);
  LzwStream s;
  s.next = space.next.data();
  s.made = space.made.data();
  s.runs = space.runs.data();
  s.out = space.out.data();
  s.codeSize = std::clamp(c.codeSize, 2, 4);
  s.clear = 1u << s.codeSize;
  s.end = s.clear + 1;
  s.size = s.codeSize + 1;
  s.last = s.end;
  s.in = c.indexes.data();
  s.length = c.indexes.size();
  s.running = s.length > 0;
  s.Forget();
  if (!s.running) return s;
  s.Put(s.clear);
  s.prefix = s.in[0];
  s.pos = 1;
  return s;
}

// Steps N streams, with their prefixes in registers, until one of them
// has read `most` indexes more or all of its own.  A stream that takes a
// run goes on ahead of the others.
template <int N>
void Run(LzwStream* const* s, size_t most) {
  unsigned prefix[N];
  const uint16_t* next[N];
  const uint8_t *in[N], *stop[N];
  int shift[N];
  size_t left = most;  // steps that every stream can still take
  for (int k = 0; k < N; ++k) {
    prefix[k] = s[k]->prefix;
    next[k] = s[k]->next;
    in[k] = s[k]->in + s[k]->pos;
    stop[k] = in[k] + std::min(most, s[k]->length - s[k]->pos);
    shift[k] = s[k]->codeSize;
    left = std::min(left, size_t(stop[k] - in[k]));
  }
  while (left > 0) {
#pragma GCC unroll 8
    for (int k = 0; k < N; ++k) {
      unsigned index = *in[k];
      if (unsigned code = next[k][prefix[k] << shift[k] | index]) {
        prefix[k] = code;
        ++in[k];
        continue;
      }
      s[k]->prefix = prefix[k];
      in[k] = s[k]->Missed(in[k], stop[k]);
      prefix[k] = s[k]->prefix;
      left = std::min(left, size_t(stop[k] - in[k]) + 1);
    }
    --left;
  }
  for (int k = 0; k < N; ++k) {
    s[k]->prefix = prefix[k];
    s[k]->pos = size_t(in[k] - s[k]->in);
  }
}

void RunSome(LzwStream* const* s, int n, size_t most) {
  switch (n) {
    case 1: return Run<1>(s, most);
    case 2: return Run<2>(s, most);
    case 3: return Run<3>(s, most);
    case 4: return Run<4>(s, most);
    case 5: return Run<5>(s, most);
    case 6: return Run<6>(s, most);
    case 7: return Run<7>(s, most);
    default: return Run<8>(s, most);
  }
}

// Whether s is well behind the other one: the streams read at their own
// pace (runs are taken at once), so the other's bytes are taken at the
// rate it wrote them for as many indexes as s has read.
bool FarBehind(const LzwStream& s, const LzwStream& other) {
  double theirs = double(other.outCount) * double(s.pos) / double(other.pos);
  return double(s.outCount) > theirs + theirs / 4 + double(kRaceSlack);
}

}  // namespace

void EncodeLzw(std::span<LzwJob> jobs) {
  LzwStream streams[kMostStreams];
  bool given[kMostStreams] = {};  // given up in a race
  size_t jobCount = std::min<size_t>(jobs.size(), kMostJobs);
  for (size_t j = 0; j < jobCount; ++j) {
    for (int c = 0; c < std::clamp(jobs[j].count, 1, 2); ++c) streams[2 * j + c] = Start(jobs[j].candidates[c]);
  }
  for (;;) {
    LzwStream* active[kMostStreams];
    int n = 0;
    for (LzwStream& s : streams) {
      if (s.running) active[n++] = &s;
    }
    if (n == 0) break;
    RunSome(active, n, kRaceStretch);
    for (int k = 0; k < n; ++k) {
      if (active[k]->pos == active[k]->length) active[k]->Finish();
    }
    for (size_t j = 0; j < jobCount; ++j) {
      LzwStream &a = streams[2 * j], &b = streams[2 * j + 1];
      if (!a.running || !b.running) continue;
      int loser = FarBehind(a, b) ? 0 : FarBehind(b, a) ? 1 : -1;
      if (loser < 0) continue;
      streams[2 * j + loser].Forget();
      streams[2 * j + loser].running = false;
      given[2 * j + loser] = true;
    }
  }
  for (size_t j = 0; j < jobCount; ++j) {
    LzwJob& job = jobs[j];
    for (int c = 0; c < 2; ++c) {
      if (job.candidates[c].space) job.candidates[c].space->count = streams[2 * j + c].outCount;
    }
    job.kept = 0;
    if (job.count < 2 || given[2 * j + 1]) continue;
    const LzwStream &a = streams[2 * j], &b = streams[2 * j + 1];
    bool second = given[2 * j] || b.outCount < a.outCount ||
                  (b.outCount == a.outCount && b.codeSize < a.codeSize);
    job.kept = second ? 1 : 0;
  }
}

}  // namespace pav
