// SPDX-License-Identifier: MIT
// What the library program's keys do.  Every change is made on a copy of
// the library and kept only when it is whole and still small enough for
// the player; a file is read whole before anything changes, and a library
// is written through a new file that takes the old one's place only when
// it is complete, so no error loses an entry in memory or on the disk.
#include <algorithm>

#include "authoring/dialogs/cursor.h"
#include "authoring/dialogs/program_header.h"
#include "console/keys.h"
#include "formats/screen_file.h"
#include "tools/pavstor_session.h"
#include "tools/whole_file.h"

namespace pav {

namespace {

// Far more than a screen file or a library the player reads holds.
constexpr uint64_t kMaxFileBytes = 1u << 20;
constexpr char kScreenPattern[] = "*.SCR", kLibraryPattern[] = "*.LBR";
constexpr int kStatusWidth = 80;
const PromptSpec kEntryNamePrompt{"[Enter Entry Name]", 8, 29};

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

std::string ReadProblem(ReadResult result, const std::string& name) {
  switch (result) {
    case ReadResult::Ok:
      return "";
    case ReadResult::Missing:
      return "There is no file " + name;
    case ReadResult::NotAFile:
      return name + " is not a file";
    case ReadResult::TooLarge:
      return name + " is too large";
    case ReadResult::Failed:
      break;
  }
  return "Cannot read " + name;
}

// The cells of a screen file, read whole; a message when it is none.
std::string ReadScreenCells(LibrarySession& s, const std::string& file, std::vector<uint16_t>& cells,
                            LibraryWindow& window) {
  std::vector<uint8_t> bytes;
  std::string problem = ReadProblem(ReadDosFileBytes(s.con.m->dos, file, kMaxFileBytes, bytes), file);
  if (!problem.empty()) return problem;
  cells.assign(kScreenCells, 0);
  ScreenFileHeader header = DecodeScreenFile(bytes, cells, Reading::Strict);
  if (!header.marked) return file + " is not a screen file";
  if (ShortOfItsLength(header)) return file + " is shorter than its header says";
  if (!ScreenFileWindow(bytes, window)) return file + " holds no cells";
  return "";
}

// The file's name without its extension, as an entry's name.
std::string DefaultEntryName(const std::string& file) {
  size_t start = file.find_last_of("\\/");
  std::string base = file.substr(start == std::string::npos ? 0 : start + 1);
  return LibraryEntryName(base.substr(0, base.find_last_of('.')));
}

void Put(LibrarySession& s, LibraryEntry entry, const std::string& file) {
  Library next = s.library;
  int at = FindEntry(next, entry.name);
  const bool replaced = at >= 0;
  if (replaced) {
    next.entries[size_t(at)] = entry;
  } else {
    at = int(next.entries.size());
    next.entries.push_back(entry);
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeLibrary(next, bytes, error)) return Report(s, "Not added: " + error);
  s.library = std::move(next);
  s.changed = true;
  s.selected = int16_t(at + 1);
  Note(s, "Entry " + entry.name + (replaced ? " replaced by " : " added from ") + file);
}

// The name of an untitled library, asked for; empty when none is given.
std::string AskLibraryName(LibrarySession& s) {
  PromptResult answer = RunPrompt(s.con, s.dialogs.field, kSavePrompt, "");
  return answer.accepted ? WithLibraryExtension(answer.text) : "";
}

// A status line text about a file: the name cut at its start, so that
// what is said of it still fits.
std::string AboutFile(const std::string& before, const std::string& name, const std::string& after) {
  int room = kStatusWidth - int(before.size() + after.size());
  return before + FitNameAtEnd(name, std::max(room, 12)) + after;
}

// The library in a file; a message when it is none (missing: there is no
// such file).
std::string ReadLibraryFile(LibrarySession& s, const std::string& name, Library& library, bool& missing) {
  std::vector<uint8_t> bytes;
  ReadResult read = ReadDosFileBytes(s.con.m->dos, name, kMaxFileBytes, bytes);
  missing = read == ReadResult::Missing;
  std::string problem = ReadProblem(read, name);
  if (problem.empty() && !DecodeLibrary(bytes, library, problem)) problem = name + ": " + problem;
  return problem;
}

// Unsaved changes asked about before they would go: false when the user
// stays (Escape, or Y and a save that was not made).
bool ChangesSettled(LibrarySession& s) {
  if (!s.changed) return true;
  char answer = AskYesNo(s, "Save changes? (Y/N)");
  if (answer == 27) {
    Note(s, "");
    return false;
  }
  if (answer == 'Y') SaveLibrary(s);
  return !s.changed || answer == 'N';
}

}  // namespace

bool ScreenFileWindow(std::span<const uint8_t> bytes, LibraryWindow& window) {
  int cells = int(ScreenDataBytes(ReadScreenFileHeader(bytes)) / 2);
  if (cells == 0) return false;
  if (cells < 80) {
    window = {1, 1, 1, cells};
  } else {
    window = {1, 1, cells / 80, 80};
  }
  return true;
}

void OpenLibrary(LibrarySession& s, const std::string& given) {
  std::string name = WithLibraryExtension(given);
  s.library = Library{};
  s.name.clear();
  s.changed = false;
  if (name.empty()) return;
  if (HasWildcard(name)) return Report(s, name + " is not the name of one file: nothing opened");
  Library library;
  bool missing = false;
  std::string problem = ReadLibraryFile(s, name, library, missing);
  if (missing) {
    s.name = name;
    return Note(s, "A new library: F2 saves it as " + name);
  }
  if (!problem.empty()) return Report(s, problem);
  s.library = std::move(library);
  s.name = name;
}

void OpenOtherLibrary(LibrarySession& s) {
  std::string directory;
  FileListResult pick = FileListDialog(s.con, s.dialogs, directory, kLoadPrompt, kLibraryPattern, true);
  if (pick.outcome == FileListResult::Cancelled) return Note(s, "");
  std::string name = pick.outcome == FileListResult::Picked ? directory + pick.name : pick.name;
  Library library;
  bool missing = false;
  std::string problem = ReadLibraryFile(s, name, library, missing);
  if (!problem.empty()) return Report(s, problem);
  if (!ChangesSettled(s)) return;
  s.library = std::move(library);
  s.name = name;
  s.changed = false;
  s.selected = 1;
  Note(s, AboutFile("Opened ", name, ""));
}

void AddScreenFile(LibrarySession& s) {
  if (FileCount(s.con, kScreenPattern) == 0) {
    return Report(s, "No screen files (*.SCR) in the current directory");
  }
  Note(s, "Pick a screen file: Enter takes it, Escape goes back");
  std::string directory;
  FileListResult pick = PickFileFromList(s.con, s.dialogs, directory, kScreenPattern);
  if (pick.outcome != FileListResult::Picked) return Note(s, "");
  std::string file = directory + pick.name;
  std::vector<uint16_t> cells;
  LibraryWindow window;
  std::string problem = ReadScreenCells(s, file, cells, window);
  if (!problem.empty()) return Report(s, "Not added: " + problem);
  PromptResult answer = RunPrompt(s.con, s.dialogs.field, kEntryNamePrompt, DefaultEntryName(pick.name));
  if (!answer.accepted) return Note(s, "");
  std::string name = LibraryEntryName(answer.text);
  if (!UsableEntryName(name)) {
    return Report(s, "Not added: an entry's name is 1 to 8 characters without blanks");
  }
  Put(s, LibraryEntry{name, window, 25, PackWindow(cells, window)}, file);
}

void DeleteEntry(LibrarySession& s) {
  if (s.library.entries.empty()) return;
  size_t at = size_t(s.selected - 1);
  std::string name = s.library.entries[at].name;
  if (AskYesNo(s, "Delete " + name + "? (Y/N)") != 'Y') return Note(s, "");
  s.library.entries.erase(s.library.entries.begin() + long(at));
  s.changed = true;
  Note(s, "Entry " + name + " deleted");
}

void ShowEntry(LibrarySession& s) {
  if (s.library.entries.empty()) return;
  const LibraryEntry& e = s.library.entries[size_t(s.selected - 1)];
  Console& con = s.con;
  SetTextColors(con, 7, 0);
  ClearScreen(con);
  HideCursor(con);
  std::vector<uint16_t> screen(kScreenCells);
  SaveRect(con, 1, 1, 25, 80, screen);
  UnpackWindow(con, e.packed, screen, MonochromeTest(con) ? 3 : 0);
  PutRect(con, 1, 1, 25, 80, 80, screen);
  AwaitKey(con);
}

// An untitled library saved under the name of a file that is there would
// replace another library (or any file): only when the user says so.
void SaveLibrary(LibrarySession& s) {
  const bool untitled = s.name.empty();
  std::string name = untitled ? AskLibraryName(s) : s.name;
  if (name.empty()) return Note(s, "Not saved");
  if (HasWildcard(name)) return Report(s, "Not saved: " + name + " is not the name of one file");
  Dos& dos = s.con.m->dos;
  if (untitled && DosFileFacts(dos, name).kind == FileKind::File &&
      AskYesNo(s, AboutFile("", name, " exists: replace it? (Y/N)")) != 'Y') {
    return Note(s, "Not saved");
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeLibrary(s.library, bytes, error)) return Report(s, "Not saved: " + error);
  if (!WriteDosFileReplacing(dos, name, bytes, error)) {
    return Report(s, AboutFile("Not saved: cannot write ", name, ": " + error));
  }
  s.name = name;
  s.changed = false;
  Note(s, "Saved " + name);
}

// A save that did not happen keeps the program and the entries.
void QuitLibrary(LibrarySession& s) {
  if (ChangesSettled(s)) s.quit = true;
}

}  // namespace pav
