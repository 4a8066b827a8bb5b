// SPDX-License-Identifier: MIT
// File prompts with a pick list: a pattern is asked for in a prompt box,
// the matching files are counted, listed and sorted, and one is picked
// from a VerticalMenu under the prompt.  The directory queries behind it
// see regular files only (directories, devices and pipes never match).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/dialogs/prompt.h"
#include "authoring/dialogs/vertical_menu.h"

namespace pav {

// The pick lists' shared state: one menu component, the last field, and
// the selected number that every file list of a run opens on.
struct DialogState {
  MenuState menu;
  FieldMemory field;
  int16_t listSelected = 0;
  MenuColours colours;
};

struct FileListResult {
  enum Outcome { Cancelled, Typed, Picked } outcome = Cancelled;
  std::string name;  // the typed name, or the picked one without a path
};

// Number of files matching the pattern (0 when none or on any error).
int FileCount(Console& con, const std::string& pattern);
// Fills list[1..] with the names matching the pattern in list[0], each
// filled up with blanks to 12 characters, in the order they are found; no
// more names than the list has entries for.
void FileNames(Console& con, std::vector<std::string>& list);
// Sorts count entries from first in byte order, a shorter text before a
// longer one that starts with it; descending reverses it.
void SortNames(std::vector<std::string>& list, int first, int count, bool descending);

// The pattern up to and including its last '\' or '/'; empty without one.
std::string DirectoryOfPattern(const std::string& pattern);

// The list part of the dialog alone, for a pattern already known: the
// matching files in a pick list; a pick sets workDir to the pattern's
// directory.  No match: one low beep, cancelled.
FileListResult PickFileFromList(Console& con, DialogState& dialogs, std::string& workDir,
                                const std::string& pattern);

// Asks for a pattern (the default filled up to the field's width) and lets
// the user pick a file.  With names allowed, a pattern without wildcards
// that matches a file is returned as typed.  A pick sets workDir to the
// pattern's directory.  No match: one low beep, cancelled.
FileListResult FileListDialog(Console& con, DialogState& dialogs, std::string& workDir,
                              const PromptSpec& prompt, const std::string& defaultPattern,
                              bool namesAllowed);

}  // namespace pav
