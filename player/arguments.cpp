// SPDX-License-Identifier: MIT
// The argument forms of the script language.  Every number goes through
// one rule (the numeric value of a text); the forms differ only in which
// columns of the line they hand to it.  Columns are counted from 1; a form
// that asks for columns beyond the line's end sees an empty text, so every
// line, however short or malformed, gives some value.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "player/commands.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The characters of the number with the blanks taken out, stopping at the
// first character that cannot continue it; empty when it has no digits.
std::string NumberText(std::string_view text) {
  std::string out;
  bool digits = false, point = false, exponent = false;
  for (char c : text) {
    if (IsBlank(c)) continue;
    bool afterE = !out.empty() && out.back() == 'E';
    if ((c == '+' || c == '-') && (out.empty() || afterE)) {
      out += c;
    } else if (IsDigit(c)) {
      out += c;
      digits = digits || !exponent;
    } else if (c == '.' && !point && !exponent) {
      out += c;
      point = true;
    } else if (IsExponentLetter(c) && digits && !exponent) {
      out += 'E';
      exponent = true;
    } else {
      break;
    }
  }
  if (!digits) return "";
  if (out.back() == 'E' || out.back() == '+' || out.back() == '-') out += '0';
  return out;
}

std::string_view Columns(const std::string& line, int k, size_t count) {
  size_t start = k < 1 ? 0 : size_t(k - 1);
  if (start >= line.size()) return {};
  return std::string_view(line).substr(start, count);
}

}  // namespace

double NumericReal(std::string_view text) {
  std::string number = NumberText(text);
  if (number.empty()) return 0;
  double value = std::strtod(number.c_str(), nullptr);
  return std::isnan(value) ? 0 : value;
}

bool HasNumericValue(std::string_view text) { return !NumberText(text).empty(); }

int16_t NumericValue(std::string_view text) {
  double value = NumericReal(text);
  if (value > 40000) value = 40000;
  if (value < -40000) value = -40000;
  return int16_t(Clamp(int(std::nearbyint(value)), -32768, 32767));
}

int16_t ValueFromColumn(const std::string& line, int k) {
  return NumericValue(Columns(line, k, std::string_view::npos));
}

int16_t ValueOfColumns(const std::string& line, int k) {
  return NumericValue(Columns(line, k, 2));
}

void CommaList(const std::string& line, int16_t* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = 0;
  size_t comma = line.find(',');
  if (comma == std::string::npos || count < 1) return;
  size_t first = comma >= 2 ? comma - 2 : 0;
  values[0] = NumericValue(std::string_view(line).substr(first, comma - first));
  for (int i = 1; i < count && comma != std::string::npos; ++i) {
    size_t next = i < count - 1 ? line.find(',', comma + 1) : std::string::npos;
    size_t length = next == std::string::npos ? std::string::npos : next - comma - 1;
    values[i] = NumericValue(std::string_view(line).substr(comma + 1, length));
    comma = next;
  }
}

std::string QuotedText(const std::string& line, int k) {
  long length = long(line.size()) - k;
  if (length <= 0 || k < 1) return "";
  return line.substr(size_t(k - 1), size_t(length));
}

NameAndEffect SplitNameAndEffect(const std::string& line) {
  std::string_view rest = Columns(line, ColumnOf("LOAD"), std::string_view::npos);
  size_t blank = rest.find(' ');
  NameAndEffect split;
  split.name = std::string(rest.substr(0, blank));
  split.separated = blank != std::string_view::npos;
  if (split.separated) split.effectText = std::string(rest.substr(blank + 1));
  return split;
}

std::string JumpTarget(const std::string& line) {
  size_t colon = line.find(':');
  return colon == std::string::npos ? "" : line.substr(colon);
}

bool IsLabelLine(std::string_view line) { return !line.empty() && line[0] == ':'; }

bool IsChoiceLine(std::string_view line) { return line.substr(0, 2) == "IF"; }

}  // namespace pav
