// SPDX-License-Identifier: MIT
// The field's editing loop.  The text is the field's contents; the cells
// on the screen show width characters of it from the view index, moved so
// that the cursor always stands on a shown cell.
#include "authoring/dialogs/input_field.h"

#include "authoring/dialogs/cursor.h"
#include "console/keys.h"

namespace pav {

namespace {

constexpr int kBackspace = 8;

struct Field {
  FieldRequest& f;
  std::string initial;
  int width = 0;
  int cursor = 0, view = 0;
  bool insert = false;
  // A growing text that has reached its longest and whose last cell was
  // just typed into: typing is refused until another key moves on.
  bool full = false;
  int length() const { return int(f.text.size()); }
  bool growing() const { return f.longest > 0; }
};

char Shown(const FieldRequest& f, char c) {
  if (f.capitals == 1 && c >= 'a' && c <= 'z') return char(c - 32);
  return c;
}

void KeepCursorShown(Field& fd) {
  if (fd.cursor < fd.view) fd.view = fd.cursor;
  if (fd.cursor >= fd.view + fd.width) fd.view = fd.cursor - fd.width + 1;
  fd.view = Clamp(fd.view, 0, MaxOf(0, fd.length() - fd.width));
}

void Paint(Console& con, Field& fd) {
  KeepCursorShown(fd);
  for (int i = 0; i < fd.width; ++i) {
    int at = fd.view + i;
    char c = at < fd.length() ? fd.f.text[size_t(at)] : ' ';
    PutCell(con, fd.f.row, fd.f.column + i, uint8_t(c), fd.f.attrDuring);
  }
  LocateCursor(con, fd.f.row, fd.f.column + fd.cursor - fd.view);
}

int UsedLength(const std::string& text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? 0 : int(last + 1);
}

void SetShape(Console& con, const Field& fd) {
  bool small = con.adapterCode <= 2;
  CursorShape s;
  if (fd.insert) {
    s = small ? CursorShape{6, 13} : CursorShape{3, 7};
  } else {
    s = small ? CursorShape{12, 13} : CursorShape{6, 7};
  }
  SetCursorShape(con, s);
}

bool Accepted(const Field& fd, uint8_t c) {
  if (fd.f.digitsOnly != 1) return true;
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

void DeleteAt(Field& fd) {
  fd.f.text.erase(size_t(fd.cursor), 1);
  fd.f.text.push_back(' ');
}

// Past the character just typed: a growing text gets a blank to go on
// typing into while it may grow.
void AdvanceGrowing(Field& fd) {
  if (fd.cursor + 1 < fd.length()) {
    ++fd.cursor;
  } else if (fd.length() < fd.f.longest) {
    fd.f.text.push_back(' ');
    ++fd.cursor;
  } else {
    fd.full = true;
  }
}

// A growing text never drops a character: an insertion takes the blank at
// its end, or makes it longer.
bool TypeGrowing(Field& fd, uint8_t c) {
  if (fd.full) return false;
  if (fd.insert) {
    if (fd.f.text.back() == ' ') {
      fd.f.text.pop_back();
    } else if (fd.length() >= fd.f.longest) {
      return false;
    }
    fd.f.text.insert(size_t(fd.cursor), 1, char(c));
  } else {
    fd.f.text[size_t(fd.cursor)] = char(c);
  }
  AdvanceGrowing(fd);
  return false;
}

// Acts on one typed character; true when it ended the input.
bool Type(Field& fd, uint8_t c) {
  c = uint8_t(Shown(fd.f, char(c)));
  if (fd.growing()) return TypeGrowing(fd, c);
  if (fd.insert) {
    fd.f.text.insert(size_t(fd.cursor), 1, char(c));
    fd.f.text.pop_back();
  } else {
    fd.f.text[size_t(fd.cursor)] = char(c);
  }
  if (fd.cursor == fd.length() - 1) {
    if (fd.f.onlyEnterOrEscapeEnds) return false;
    fd.f.endCode = c;
    return true;
  }
  ++fd.cursor;
  return false;
}

// A key that ends the input with this code, unless only Enter and Escape
// may end it.
bool EndWith(Field& fd, int code) {
  if (fd.f.onlyEnterOrEscapeEnds && code != 13 && code != 27) return false;
  fd.f.endCode = int16_t(code);
  return true;
}

// Acts on an extended key; true when it ended the input.
bool Extended(Console& con, Field& fd, uint8_t scan) {
  switch (scan) {
    case kScanLeft:
      if (fd.cursor == 0) break;
      --fd.cursor;
      return false;
    case kScanRight:
      if (fd.cursor == fd.length() - 1) break;
      ++fd.cursor;
      return false;
    case kScanDel:
      DeleteAt(fd);
      return false;
    case kScanHome:
      fd.cursor = 0;
      return false;
    case kScanEnd:
      fd.cursor = MinOf(UsedLength(fd.f.text), fd.length() - 1);
      return false;
    case kScanAltC:
      fd.f.text.assign(size_t(fd.length()), ' ');
      fd.cursor = 0;
      return false;
    case kScanAltR:
      fd.f.text = fd.initial;
      fd.cursor = MinOf(fd.cursor, MaxOf(0, fd.length() - 1));  // a grown text may be longer
      return false;
    case kScanIns:
      fd.insert = !fd.insert;
      SetShape(con, fd);
      return false;
    default:
      break;
  }
  return EndWith(fd, -scan);
}

// Acts on one key; true when it ended the input.
bool Act(Console& con, Field& fd, const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') return Extended(con, fd, uint8_t(key[1]));
  uint8_t c = uint8_t(key[0]);
  if (c >= 32) return Accepted(fd, c) ? Type(fd, c) : false;
  if (c == kBackspace && fd.cursor > 0) {
    --fd.cursor;
    DeleteAt(fd);
    return false;
  }
  return EndWith(fd, c);
}

}  // namespace

std::string TrimTrailingBlanks(const std::string& text) {
  return text.substr(0, size_t(UsedLength(text)));
}

std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return text;
}

void InputField(Console& con, FieldMemory& memory, FieldRequest& f) {
  if (con.segment == 0) DetectAdapter(con);
  if (f.width <= 0) f.width = int(f.text.size());
  if (int(f.text.size()) < f.width) f.text.resize(size_t(f.width), ' ');
  if (f.capitals == 1) {
    for (char& c : f.text) c = Shown(f, c);
  }
  Field fd{f, f.text, f.width};
  CursorShape found = ReadCursorShape(con);
  if (f.endCode == 1) {
    fd.cursor = Clamp(memory.cursor, 0, MaxOf(0, fd.length() - 1));
    fd.view = memory.view;
  } else if (f.endCode == 2) {
    fd.cursor = Clamp(f.cursorColumn - 1, 0, MaxOf(0, fd.length() - 1));
    fd.view = memory.view;
  } else {
    int used = UsedLength(f.text);
    fd.view = fd.length() > fd.width ? Clamp(used - fd.width + 1, 0, fd.length() - fd.width) : 0;
    fd.cursor = fd.view;
  }
  fd.insert = (found.end & 0x1F) - (found.start & 0x1F) >= 4;
  SetShape(con, fd);
  if (fd.length() == 0) {
    f.endCode = 13;
  } else {
    for (;;) {
      Paint(con, fd);
      std::string key = AwaitKey(con);
      bool typed = key.size() == 1 && uint8_t(key[0]) >= 32;
      if (!typed) fd.full = false;
      if (Act(con, fd, key)) break;
    }
    Paint(con, fd);
  }
  memory.cursor = fd.cursor;
  memory.view = fd.view;
  f.usedLength = int16_t(UsedLength(f.text));
  SetAttrRect(con, f.row, f.column, f.row, f.column + f.width - 1, f.attrAfter);
  SetCursorShape(con, found);
}

}  // namespace pav
