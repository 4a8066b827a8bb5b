// SPDX-License-Identifier: MIT
// Texts, text arrays and the two buffer layouts of the editor's blocks
// (fixed-width rows, CR LF lines): small queries, moving texts inside an
// array without copying them, and copying between texts and buffers.
//
// A text array is a span of texts; "first text" arguments are the span's
// first entry, and an operation never reaches past the span's end, whatever
// count it is given.  Buffers are spans of bytes with the same rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pav {

// --- text arrays ---------------------------------------------------------------
int TextLength(std::string_view text);
int FirstCharCode(std::string_view text);  // -1 for an empty text
// Characters before the first one that is neither 32 nor 0.
int LeadingBlankCount(std::string_view text);
int16_t IsBlankText(std::string_view text);  // -1 empty or only 32 and 0
// The last non-empty entry of 1..n (entry 0 is not looked at); 0 when none.
int LastNonEmpty(std::span<const std::string> texts, int n);
// Entry e's text ends up at e + n, those of e + 1..e + n move up by one.
void RotateTextsUp(std::span<std::string> texts, int e, int n);
// v's text goes to e, e..e + n - 1 move down by one, e + n's text ends in v.
void RotateTextsDown(std::span<std::string> texts, int e, std::string& v, int n);

// --- buffers -------------------------------------------------------------------
// One row of width bytes per text: its characters from start on, blanks after.
void CopySlicesToBuffer(std::span<const std::string> texts, int rows, int start,
                        int width, std::span<uint8_t> buffer);
// Overwrites the text's characters with row k of a buffer of rows as wide as
// the text is long.
void GetRecord(std::string& text, int k, std::span<const uint8_t> buffer);
// n texts, each followed by 13, 10; returns the bytes written.
long WriteLinesToBuffer(std::span<const std::string> texts, std::span<uint8_t> buffer,
                        int n);
// The n texts' lengths plus 2 x n, summed in 16 bits as the original did.
int32_t LinesBufferSize(std::span<const std::string> texts, int n);
// Length of line k of a CR LF buffer of size bytes; 0 for k = 0.
int BufferLineLength(std::span<const uint8_t> buffer, int size, int k);
// Overwrites the text's characters with the first ones of line k.
void GetBufferLine(std::string& text, std::span<const uint8_t> buffer, int k);

}  // namespace pav
