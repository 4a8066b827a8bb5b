// SPDX-License-Identifier: MIT
// Printing the script: to the system's print spooler through lp (ready
// when the spooler names a default destination), or appended to a file
// (ready when it can be opened).  The printer's messages, the beep and the
// retry on the space bar are the program's own.
#include <cstdio>
#include <fstream>
#include <string>

#include "authoring/commands.h"
#include "console/authoring.h"

namespace pav {

namespace {

bool ToSpooler(const Desk& d) { return d.options.printer == "lp"; }

std::string CommandOutput(const char* command) {
  std::string out;
  if (FILE* p = popen(command, "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool SendToSpooler(const std::string& text) {
  FILE* p = popen("lp -s 2>/dev/null", "w");
  if (!p) return false;
  bool written = fwrite(text.data(), 1, text.size(), p) == text.size();
  return pclose(p) == 0 && written;
}

bool AppendToFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
  out.close();
  return bool(out);
}

void Message(Desk& d, int left, int right, int blanks, const char* text) {
  DrawFrame(d.con, 11, left, 13, right, 2, 15);
  PrintAt(d.con, std::string(size_t(blanks), ' '), 12, left + 1, 15);
  PrintAt(d.con, text, 12, left + 2, 15);
}

}  // namespace

int16_t PrinterReady(Desk& d) {
  if (ToSpooler(d)) {
    bool named = CommandOutput("lpstat -d 2>/dev/null").find("system default destination:") != std::string::npos;
    return named ? -1 : 0;
  }
  std::ofstream out(d.options.printer, std::ios::binary | std::ios::app);
  return out ? -1 : 0;
}

void PrintScript(Desk& d) {
  for (;;) {
    SetTextColors(d.con, 15, 0);
    if (PrinterReady(d) == -1) {
      Message(d, 20, 61, 39, "Printing Script File. . . please wait.");
      std::string text = ScriptText(d) + '\f';
      bool printed = ToSpooler(d) ? SendToSpooler(text) : AppendToFile(d.options.printer, text);
      d.editorMode = kEditorRedraw;
      if (!printed) ReportFailure(d, " The printer did not take the script ");
      return;
    }
    Message(d, 7, 73, 65, "Turn On Printer!  Press Space Bar to try again or Esc for menu.");
    PlaySound(d.con, 1);
    if (AwaitKey(d.con) != " ") break;
  }
  d.editorMode = kEditorRedraw;
}

}  // namespace pav
