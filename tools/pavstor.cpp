// SPDX-License-Identifier: MIT
// The library program's commands.  Each command reads what it needs whole
// (the library, the screen files), checks everything, builds the new
// library in memory and only then writes it: to a new file beside the old
// one, renamed over it once it is complete.  File names are resolved as the
// player resolves them, each component case-insensitively.
#include "tools/pavstor.h"

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "formats/library_file.h"
#include "formats/screen_file.h"
#include "frontends/output_file.h"
#include "frontends/run_inputs.h"
#include "host/posix/posix_files.h"
#include "machine/dos.h"
#include "machine/escaped_text.h"
#include "machine/machine.h"
#include "tools/whole_file.h"

namespace pav {

namespace {

// Far more than any screen file or library holds.
constexpr uint64_t kMaxToolInput = 64u << 20;

// Carries an error message out of a command; the library stays untouched.
struct LibraryError {
  std::string message;
};

// NAME=SCREEN.SCR, optionally with :T,L,B,R for a window of it.
struct EntrySpec {
  // The name as LibraryEntryName returns it, and the file as typed, without the window suffix once
  // that has been recognised.
  std::string name, file;
  LibraryWindow window;
};

// The path of a name on the disk, by the player's rules.
std::string DiskPath(const std::string& name) { return ResolveDosName(PosixFileSystem(), name); }

// The whole file, or a LibraryError that says why it cannot be had.
void ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
  std::string path = DiskPath(name);
  // The problem is looked for before the read, so the user gets a reason and not just a refusal.
  // Messages quote the name as typed, not the resolved path.
  if (std::string why = ReadProblem(path); !why.empty()) throw LibraryError{"cannot read " + name + ": " + why};
  switch (ReadFileBytes(path, kMaxToolInput, bytes)) {
    case ReadResult::Ok:
      return;
    case ReadResult::TooLarge:
      throw LibraryError{"cannot read " + name + ": it is too large for a screen or a library"};
    default:
      // Any other failure ends here, such as a file that passed the check above but could then not
      // be read.
      throw LibraryError{"cannot read " + name};
  }
}

void WriteReplacing(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string why;
  if (!WriteFileReplacing(DiskPath(name), bytes, why)) {
    throw LibraryError{"cannot write " + name + ": " + why};
  }
}

// A file is there under the name, in these letters or in others (the
// player would open it by that name).
void RefuseExisting(const std::string& name, const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  std::string stored = path.substr(path.find_last_of('/') + 1);
  std::string given = name.substr(name.find_last_of("/\\") + 1);
  std::string as = stored == given ? "" : " (as " + stored + ")";
  throw LibraryError{name + " exists" + as + "; extract --replace writes over it"};
}

// Reads four numbers with a comma between each pair. Only the form is judged here; ParseSpec asks
// ValidWindow whether the numbers lie on the screen.
bool ParseWindow(const std::string& text, LibraryWindow& w) {
  std::istringstream in(text);
  char c1 = 0, c2 = 0, c3 = 0;
  // The separators are read as whatever characters stand there and compared only at the end, so
  // "1;1;5;80" gets through this line and is refused by the return below.
  if (!(in >> w.top >> c1 >> w.left >> c2 >> w.bottom >> c3 >> w.right)) return false;
  in >> std::ws;
  // Nothing but blanks may follow the last number: "1,1,5,80 " is a window, "1,1,5,80x" is not.
  return c1 == ',' && c2 == ',' && c3 == ',' && in.eof();
}

EntrySpec ParseSpec(const std::string& arg) {
  // The first equals sign divides the argument, so a file name may contain one: "A=B=C.SCR" is
  // entry A from file B=C.SCR.
  size_t eq = arg.find('=');
  if (eq == std::string::npos) throw LibraryError{"expected NAME=SCREEN.SCR, got \"" + arg + "\""};
  EntrySpec spec{LibraryEntryName(arg.substr(0, eq)), arg.substr(eq + 1), {}};
  // The last colon is taken, so an earlier one stays in the path: "D:A.SCR:1,1,5,80" leaves
  // "D:A.SCR" as the file.
  size_t colon = spec.file.rfind(':');
  if (colon != std::string::npos && ParseWindow(spec.file.substr(colon + 1), spec.window)) {
    spec.file.resize(colon);
    if (!ValidWindow(spec.window)) {
      // The file string has already lost the window text, so it is cut from arg again. The colon's
      // index counts from after the equals sign: in "A=B.SCR:1,1,5,80" eq is 1 and colon is 5, so
      // the window starts at index 8.
      throw LibraryError{"window " + arg.substr(eq + 1 + colon + 1) +
                         " is not on the 25 x 80 screen (top,left,bottom,right)"};
    }
  }
  // The converted name is tested, because that is the one stored, but the message quotes what the
  // user typed.
  if (!UsableEntryName(spec.name)) {
    throw LibraryError{"bad entry name \"" + arg.substr(0, eq) +
                       "\" (1 to 8 characters, no blanks)"};
  }
  return spec;
}

std::vector<uint16_t> ReadScreen(const std::string& name) {
  std::vector<uint8_t> bytes;
  ReadWholeFile(name, bytes);
  std::vector<uint16_t> cells(kScreenCells, 0);
  if (!DecodeScreenFile(bytes, cells, Reading::Strict).marked) {
    throw LibraryError{name + " is not a screen file"};
  }
  return cells;
}

Library ReadLibrary(const std::string& name) {
  std::vector<uint8_t> bytes;
  ReadWholeFile(name, bytes);
  Library lib;
  std::string error;
  if (!DecodeLibrary(bytes, lib, error)) throw LibraryError{name + ": " + error};
  return lib;
}

void WriteLibrary(const std::string& name, const Library& lib) {
  std::vector<uint8_t> bytes;
  std::string error;
  // Encoding comes before any writing: a library that cannot be encoded throws here, and the file
  // on the disk is not touched.
  if (!EncodeLibrary(lib, bytes, error)) throw LibraryError{name + ": " + error};
  WriteReplacing(name, bytes);
}

// Adds to the caller's library in memory. A throw halfway leaves some entries added, which does no
// harm because Perform then drops that library without writing it.
void AddEntries(Library& lib, const std::vector<std::string>& specs) {
  for (const std::string& arg : specs) {
    EntrySpec spec = ParseSpec(arg);
    // Entries added earlier on the same command line count too, so "A=X.SCR A=Y.SCR" fails at the
    // second A.
    if (FindEntry(lib, spec.name) >= 0) throw LibraryError{"entry " + spec.name + " already exists"};
    LibraryEntry e{spec.name, spec.window, 25, PackWindow(ReadScreen(spec.file), spec.window)};
    lib.entries.push_back(std::move(e));
  }
}

// The index returned is never negative, so callers use it as a subscript without a test of their
// own.
int FindOrFail(const Library& lib, const std::string& lname, const std::string& name) {
  int i = FindEntry(lib, name);
  if (i < 0) throw LibraryError{"no entry " + LibraryEntryName(name) + " in " + lname};
  return i;
}

void List(const std::string& lname, std::ostream& out) {
  Library lib = ReadLibrary(lname);
  out << EscapeControls(lname) << ": " << lib.entries.size() << " entries\n";
  char line[96];
  for (const LibraryEntry& e : lib.entries) {
    const LibraryWindow& w = e.window;
    std::snprintf(line, sizeof line, "  window %d,%d,%d,%d  rows %d  %zu bytes\n", w.top, w.left, w.bottom,
                  w.right, e.rows, e.packed.size());
    std::string name = EscapeControls(e.name);
    out << name << std::string(name.size() < 8 ? 8 - name.size() : 0, ' ') << line;
  }
}

// Never over a file that is there unless the user said so: the screen
// file could be the only copy of a screen.
void Extract(const std::string& lname, const std::string& name, const std::string& outName, bool replace) {
  Library lib = ReadLibrary(lname);
  const LibraryEntry& e = lib.entries[size_t(FindOrFail(lib, lname, name))];
  std::vector<uint16_t> cells(kScreenCells, 0);
  UnpackCells(e.packed, cells);
  std::vector<uint8_t> bytes = EncodeScreenFile(cells, kColourTextSegment);
  if (replace) return WriteReplacing(outName, bytes);
  const std::string path = DiskPath(outName);
  RefuseExisting(outName, path);
  std::string why;
  if (!WriteNewFile(path, bytes, why)) {
    RefuseExisting(outName, path);  // it came meanwhile
    throw LibraryError{"cannot write " + outName + ": " + why};
  }
}

// The command's arguments after the library name.
std::vector<std::string> Rest(const std::vector<std::string>& args) {
  return {args.begin() + 2, args.end()};
}

// A file a command writes is never one it reads, nor the program: create
// over one of its screens, extract over its library.
void RefuseInputs(const std::string& outName, const std::vector<std::string>& read) {
  RunInputs inputs{{{"the program itself", "/proc/self/exe"}}, nullptr};
  for (const std::string& name : read) inputs.named.push_back({"a file the command reads", DiskPath(name)});
  if (std::string what = InputAt(inputs, DiskPath(outName)); !what.empty()) {
    throw LibraryError{"cannot write " + outName + ": " + InputReason(what)};
  }
}

std::vector<std::string> ScreensOf(const std::vector<std::string>& specs) {
  std::vector<std::string> files;
  for (const std::string& arg : specs) files.push_back(ParseSpec(arg).file);
  return files;
}

int Perform(const std::vector<std::string>& args, bool replace, std::ostream& out) {
  const std::string& command = args[0];
  const std::string& lname = args[1];
  if (replace && command != "extract") return 2;
  if (command == "create" && args.size() >= 3) {
    RefuseInputs(lname, ScreensOf(Rest(args)));
    Library lib;
    AddEntries(lib, Rest(args));
    WriteLibrary(lname, lib);
  } else if (command == "add" && args.size() >= 3) {
    Library lib = ReadLibrary(lname);
    AddEntries(lib, Rest(args));
    WriteLibrary(lname, lib);
  } else if (command == "delete" && args.size() >= 3) {
    Library lib = ReadLibrary(lname);
    for (const std::string& name : Rest(args)) {
      lib.entries.erase(lib.entries.begin() + FindOrFail(lib, lname, name));
    }
    WriteLibrary(lname, lib);
  } else if (command == "list" && args.size() == 2) {
    List(lname, out);
  } else if (command == "extract" && args.size() == 4) {
    RefuseInputs(args[3], {lname});
    Extract(lname, args[2], args[3], replace);
  } else {
    return 2;
  }
  return 0;
}

}  // namespace

std::string LibraryUsage() {
  return "PAVSTOR - the screen library program\n"
         "\n"
         "  pavstor [LIB.LBR]                  (the library program on the screen)\n"
         "  pavstor create LIB.LBR NAME=SCREEN.SCR[:T,L,B,R] ...\n"
         "  pavstor add LIB.LBR NAME=SCREEN.SCR[:T,L,B,R] ...\n"
         "  pavstor delete LIB.LBR NAME ...\n"
         "  pavstor list LIB.LBR\n"
         "  pavstor extract [--replace] LIB.LBR NAME OUT.SCR\n"
         "\n"
         "NAME: up to 8 characters, stored in capitals.  T,L,B,R: the window\n"
         "(top, left, bottom, right) of the screen to store; without it the\n"
         "whole screen is stored.  extract writes over an existing OUT.SCR\n"
         "(in letters of either case) only with --replace.\n";
}

// The comparison is exact, so "Create" is taken for a library name by the main program. The words
// must match the branches of Perform: one listed only here would end in the usage text.
bool IsLibraryCommand(const std::string& word) {
  for (const char* command : {"create", "add", "delete", "list", "extract"}) {
    if (word == command) return true;
  }
  return false;
}

int RunLibraryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool replace) {
  int status = 2;
  if (args.size() >= 2) {
    try {
      status = Perform(args, replace, out);
    } catch (const LibraryError& e) {
      err << "pavstor: " << EscapeControls(e.message) << "\n";
      return 1;
    }
  }
  if (status == 2) err << LibraryUsage();
  return status;
}

}  // namespace pav
