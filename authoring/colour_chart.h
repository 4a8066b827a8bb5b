// SPDX-License-Identifier: MIT
// The colour chart: the 128 attributes without blink in a box of 8
// columns (backgrounds) by 16 rows (foregrounds), each number shown in the
// colour it stands for, a marker on the selected one, chosen by keys and,
// where asked, by a click of the mouse.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace pav {

inline constexpr int16_t kChartDrawOnly = 255, kChartChosen = 0, kChartCancelled = 2;

// Draws the chart with its top-left corner at the text cursor.  attribute:
// in the one to start on (its low 7 bits), out the one chosen.  status: in
// kChartDrawOnly to draw only, out kChartChosen or kChartCancelled.  The
// chart stays on the screen.
void ColourChart(Console& con, int16_t& attribute, uint8_t frameAttr, int16_t& status, bool mouse);

}  // namespace pav
