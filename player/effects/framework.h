// SPDX-License-Identifier: MIT
// The effect framework shared by the effect families: the record of one
// running effect, the drawing steps and pauses (each one also written to
// the effect trace), the numeric conventions of the geometric effects and
// the effect random generator.
//
// An EffectRun lives for one RunEffect call.  Its two images are always
// exactly 2000 cells (padded with zero cells when the caller's array is too
// short), so every source rectangle an effect names lies within its image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "player/effects/effects.h"

namespace pav {

inline constexpr int kImageCells = kScreenCells;
inline constexpr int kImageWidth = kScreenColumns;

struct EffectRun {
  Console& con;
  const EffectFacts& facts;
  uint32_t calibration = 0;
  bool skipPauses = false;
  std::span<const uint16_t> newImage;  // 2000 cells
  std::span<const uint16_t> oldImage;  // 2000 cells
  std::vector<uint16_t> padding;       // backs an image that did not fit
};

// --- drawing steps -----------------------------------------------------------
// Reveal: the new image's cells of the rectangle, in place.
void RevealRect(EffectRun& run, int top, int left, int bottom, int right);
// The new image's rectangle whose top left is image cell (row, col).
void PlaceRect(EffectRun& run, int row, int col, int top, int left, int bottom,
               int right);
// The same from the old image.
void PlaceOldRect(EffectRun& run, int row, int col, int top, int left,
                  int bottom, int right);
// Puts a saved screen copy (2000 cells) back on the rectangle, in place.
void CopyBackRect(EffectRun& run, std::span<const uint16_t> copy, int top,
                  int left, int bottom, int right);
// Saves the screen rectangle into copy as packed rows.
void SaveScreenRect(EffectRun& run, std::span<uint16_t> copy, int top, int left,
                    int bottom, int right);
void ShiftLeft(EffectRun& run, int top, int left, int bottom, int right, int n);
void ShiftRight(EffectRun& run, int top, int left, int bottom, int right, int n);

// --- pauses --------------------------------------------------------------------
void DelayUnits(EffectRun& run, int n);  // ShortDelay, 1/44 tick each
void TickPause(EffectRun& run, int n);   // WaitTicks

// Display pacing for a step that draws little: charges the display the cost
// of the effect's stepPaceCalls drawing calls.  Never traced; nothing when
// pacing is off.
void PaceStep(EffectRun& run);

// --- numeric conventions -------------------------------------------------------
// Largest integer not above x, held in 16 bits.
int FloorOf(double x);
// Nearest integer, ties to the even one, held in 16 bits.
int Nearest(double x);

// --- the effect random generator ---------------------------------------------
// A 32-bit linear congruential generator; each effect that draws keeps its
// own and seeds it from the time of day.
struct EffectRandom {
  uint32_t state = 0;
};
void ReseedFromClock(EffectRandom& random, const Machine& m);
// Uniform in [0, 1): the generator's top 24 bits.
double NextRandom(EffectRandom& random);

// --- the routines --------------------------------------------------------------
void InstantOn(EffectRun& run);
void SlideLeft(EffectRun& run);
void SlideRight(EffectRun& run);
void SlideUp(EffectRun& run);
void SlideDown(EffectRun& run);
void Overlay(EffectRun& run);
void WipeLeft(EffectRun& run);
void WipeRight(EffectRun& run);
void HorizBlinds(EffectRun& run);
void VertBlinds(EffectRun& run);
void SqueezeIn(EffectRun& run);
void SqueezeOut(EffectRun& run);
void VertSplit(EffectRun& run);
void OpenCurtain(EffectRun& run);
void CloseCurtain(EffectRun& run);
void PuzzlePieces(EffectRun& run);
void Radar(EffectRun& run);
void PageRoll(EffectRun& run);
void WindowWipe(EffectRun& run);
void FastDissolve(EffectRun& run);
void SlowDissolve(EffectRun& run, EffectRect rect);
void Explode(EffectRun& run, EffectRect rect);
void Snake(EffectRun& run);
void PourOut(EffectRun& run);
void DripDown(EffectRun& run);
void SlideUpDown(EffectRun& run);
void SlideDownUp(EffectRun& run);
void Weave(EffectRun& run);
void Whip(EffectRun& run);

}  // namespace pav
