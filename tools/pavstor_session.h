// SPDX-License-Identifier: MIT
// The library program a user works in: one library in memory, its entries
// in a framed pick list, and keys that add a screen file (Ins), delete an
// entry (Del), show one (Enter), save (F2), open another library (F3) and
// quit (Escape, Alt+F1).  One
// record holds the run's state; the files go through the machine's DOS
// services, so the program works on whatever file system the machine has.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "authoring/dialogs/file_list.h"
#include "formats/library_file.h"

namespace pav {

struct LibrarySession {
  Console con;
  Library library;
  std::string name;                // the library's file name; empty: untitled
  bool changed = false;            // entries added or deleted since the last save
  std::vector<std::string> items;  // the list's rows, entry k in items[k]
  int16_t selected = 1;
  DialogState dialogs;   // the pick lists and the prompts' field
  std::string message;   // on the status line until the next key
  bool failure = false;  // the message reports a failure
  bool quit = false;
};

// The program on a machine: the library named (empty: untitled) opened,
// the keys until the user quits; returns the exit status.
int RunLibraryProgram(Machine& m, const std::string& libraryName);
// The run on a record made by the caller (tests look at it afterwards).
void RunLibrarySession(LibrarySession& s, const std::string& libraryName);

// The name a library is opened and saved under: blanks trimmed, and
// without a full stop ".LBR" appended, as the player's OPEN looks for it.
std::string WithLibraryExtension(const std::string& name);

// --- the screen (pavstor_screen.cpp) -------------------------------------------
// Header, key bar, status line and the list's rows built anew; the text
// colour is left at 7 on 0.
void DrawLibraryScreen(LibrarySession& s);
void DrawLibraryStatus(LibrarySession& s);
// The list's row of an entry: name, window and packed size.
std::string EntryRowText(const LibraryEntry& e);
// The pick list of the entries, opened on the selected one (mode
// kMenuOpen) or polled: one call handles at most one key.
void PollEntryList(LibrarySession& s, std::string& key, int16_t& mode);
// A question on the status line; the key that answers it: 'Y', 'N', or
// 27 for Escape (other keys are not answers).
char AskYesNo(LibrarySession& s, const std::string& question);
// A message on the status line until the next key; a failure also beeps.
void Note(LibrarySession& s, const std::string& message);
void Report(LibrarySession& s, const std::string& message);

// --- the keys (pavstor_keys.cpp) -------------------------------------------------
// Reads the library named; a file that is not one opens nothing (the
// session is untitled and empty, the message says why).
void OpenLibrary(LibrarySession& s, const std::string& name);
void AddScreenFile(LibrarySession& s);  // Ins
void DeleteEntry(LibrarySession& s);    // Del
void ShowEntry(LibrarySession& s);      // Enter
void SaveLibrary(LibrarySession& s);    // F2
// F3: another library, picked from the *.LBR files or typed.  The one in
// memory stays until the other has been read whole, and its unsaved
// changes are asked about first.
void OpenOtherLibrary(LibrarySession& s);
void QuitLibrary(LibrarySession& s);    // Escape, Alt+F1
// The window of a screen file's cells: the whole screen unless its header's
// length gives less (the rows it holds whole, or the cells of row 1).
// False when it holds no cells.
bool ScreenFileWindow(std::span<const uint8_t> bytes, LibraryWindow& window);

}  // namespace pav
