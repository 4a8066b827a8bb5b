// SPDX-License-Identifier: MIT
// Printing the script to the machine's printer (--printer: the print
// spooler or a file, host/posix/printers.h).  The printer's messages, the
// beep and the retry on the space bar are the program's own.
#include <string>

#include "authoring/commands.h"
#include "console/slices.h"

namespace pav {

namespace {

void Message(Desk& d, int left, int right, int blanks, const char* text) {
  DrawFrame(d.con, 11, left, 13, right, 2, 15);
  PrintAt(d.con, std::string(size_t(blanks), ' '), 12, left + 1, 15);
  PrintAt(d.con, text, 12, left + 2, 15);
}

}  // namespace

int16_t PrinterReady(Desk& d) {
  Printer* printer = d.con.m->printer;
  return printer && printer->Ready() ? -1 : 0;
}

DeskAction PrintScript(Desk& d) {
  for (;;) {
    SetTextColors(d.con, 15, 0);
    if (PrinterReady(d) == -1) {
      Message(d, 20, 61, 39, "Printing Script File. . . please wait.");
      bool printed = d.con.m->printer->Print(ScriptText(d) + '\f');
      d.editorMode = kEditorRedraw;
      if (!printed) ReportFailure(d, " The printer did not take the script ");
      return {};
    }
    Message(d, 7, 73, 65, "Turn On Printer!  Press Space Bar to try again or Esc for menu.");
    PlaySound(d.con, 1);
    if (AwaitKey(d.con) != " ") break;
  }
  d.editorMode = kEditorRedraw;
  return {};
}

}  // namespace pav
