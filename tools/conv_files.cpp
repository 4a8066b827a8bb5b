// SPDX-License-Identifier: MIT
// Reading an input of any kind into a canvas, cutting the screen from it,
// and writing the screen in the kind asked for.
#include "tools/conv_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "formats/screen_file.h"
#include "frontends/output_file.h"
#include "frontends/run_inputs.h"
#include "host/posix/read_files.h"
#include "machine/escaped_text.h"
#include "machine/machine.h"
#include "tools/conv_adf.h"
#include "tools/conv_ansi.h"
#include "tools/conv_bin.h"
#include "tools/conv_png.h"
#include "tools/conv_sauce.h"
#include "tools/conv_tundra.h"
#include "tools/conv_write.h"

namespace pav {

namespace {

// Takes one conversion from options to output. ConvertScreen settles both formats, loads the
// input, has ReadSource decode it into the canvas of a Job, cuts one screen from that and hands it
// to WriteScreen. The Job is shared by the steps: it carries the options, the canvas and the
// message stream, and its failed flag is how the reading steps, which return nothing, tell
// ConvertScreen to stop. Notes go to the same stream but do not stop the conversion.
constexpr size_t kMaxInputBytes = 16u << 20;

struct Named {
  const char* name;
  ScreenFormat format;
};
// Several names may share a format, as asc, nfo and diz do. Entries must be in lower case, because
// ParseScreenFormat lowers only the name it is given.
constexpr Named kFormatNames[] = {
    {"ans", ScreenFormat::Ansi},   {"bin", ScreenFormat::Bin},   {"xb", ScreenFormat::XBin},
    {"adf", ScreenFormat::Adf},    {"idf", ScreenFormat::Idf},   {"pcb", ScreenFormat::Pcb},
    {"tnd", ScreenFormat::Tnd},    {"asc", ScreenFormat::Plain}, {"nfo", ScreenFormat::Plain},
    {"diz", ScreenFormat::Plain},  {"utf8", ScreenFormat::Utf8}, {"txt", ScreenFormat::Utf8},
    {"scr", ScreenFormat::Screen}, {"png", ScreenFormat::Png},   {"dump", ScreenFormat::Dump},
};

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which a plain char above 7Fh can
  // have.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsInputFormat(ScreenFormat f) { return f != ScreenFormat::Png && f != ScreenFormat::Dump; }
// The formats left to the default can be read but not written: adf, idf, pcb, tnd and plain text.
bool IsOutputFormat(ScreenFormat f) {
  switch (f) {
    case ScreenFormat::Screen: case ScreenFormat::Png: case ScreenFormat::Ansi: case ScreenFormat::Bin:
    case ScreenFormat::XBin: case ScreenFormat::Utf8: case ScreenFormat::Dump:
      return true;
    default:
      return false;
  }
}

// What the conversion is working on, and where its messages go.
struct Job {
  // The options and the stream are held by reference and must outlive the job. This member stays
  // ahead of inputs, whose initializer reads o.input.
  const ConvertOptions& o;
  std::ostream& err;
  Canvas canvas;
  bool failed = false;
  // The output never replaces the file converted, nor the program.
  InputCheck inputs = CheckAgainst(std::make_shared<RunInputs>(
      RunInputs{{{"the program itself", "/proc/self/exe"}, {"the file converted", o.input}}, nullptr}));

  // Reports and sets the flag but does not leave the caller, which has to return by itself. The
  // text is escaped because file names and strings from the file may hold control characters.
  void Fail(const std::string& file, const std::string& what) {
    err << "pavconv: " << EscapeControls(file + ": " + what) << "\n";
    failed = true;
  }
  void Note(const std::string& what) {
    err << "pavconv: note: " << EscapeControls(o.input + ": " + what) << "\n";
  }
};

// The size is looked at before a byte is read: a file of gigabytes is
// refused as quickly as one a byte over the limit.
bool ReadInput(Job& job, std::vector<uint8_t>& bytes) {
  if (std::string why = ReadProblem(job.o.input); !why.empty()) {
    job.Fail(job.o.input, "cannot read: " + why);
    return false;
  }
  switch (ReadFileBytes(job.o.input, kMaxInputBytes, bytes)) {
    case ReadResult::Ok:
      return true;
    case ReadResult::TooLarge:
      job.Fail(job.o.input, "larger than 16 MiB; not a screen");
      return false;
    default:
      // EIO stands in when errno is 0, so that the message does not report success as the reason.
      job.Fail(job.o.input, std::string("cannot read: ") + std::strerror(errno ? errno : EIO));
      return false;
  }
}

int TextWidth(Job& job, const Sauce& sauce, int fallback) {
  // The width the user gave wins over the SAUCE record, and the record over the fallback.
  if (job.o.width > 0) return job.o.width;
  int w = SauceWidth(sauce);
  return w > 0 ? w : fallback;
}

void ReadScreen(Job& job, std::span<const uint8_t> bytes) {
  std::vector<uint16_t> cells(kScreenCells, 0);
  ScreenFileHeader header = DecodeScreenFile(bytes, cells, Reading::Strict);
  if (!header.marked) {
    job.Fail(job.o.input, "not a screen file (it does not start with the FDh marker and a header)");
    return;
  }
  // The count of bytes is halved for the message, two to a cell: 2000 bytes are 1000 cells.
  if (size_t data = ScreenDataBytes(header); data < size_t(kScreenFileDataBytes)) {
    job.Note("holds only " + std::to_string(data / 2) + " cells; the rest of the screen is empty");
  }
  job.canvas.width = 80;
  job.canvas.cells = cells;
}

void Report(Job& job, const ArtReport& r) {
  // Notes are printed even when the read failed, ahead of the error.
  for (const std::string& n : r.notes) job.Note(n);
  if (!r.error.empty()) job.Fail(job.o.input, r.error);
}

// The formats whose files say their own width and colours.
bool ReadSelfDescribed(Job& job, ScreenFormat from, std::span<const uint8_t> body) {
  // True means that the format was handled here, not that the read succeeded; a failure shows in
  // job.failed. These formats return before TextWidth is asked, so the width option has no effect
  // on them.
  switch (from) {
    case ScreenFormat::XBin: Report(job, ReadXBin(body, job.canvas)); return true;
    case ScreenFormat::Adf: Report(job, ReadArtworx(body, job.canvas)); return true;
    case ScreenFormat::Idf: Report(job, ReadIceDraw(body, job.canvas)); return true;
    default: return false;
  }
}

TextCodes CodesOf(ScreenFormat f) {
  // Ansi and Utf8 input both get the ANSI codes; the two differ only in the encoding ReadSource
  // picks.
  return f == ScreenFormat::Pcb ? TextCodes::PcBoard : f == ScreenFormat::Plain ? TextCodes::None : TextCodes::Ansi;
}

void ReadSource(Job& job, ScreenFormat from, std::span<const uint8_t> all) {
  // A screen file goes to its own decoder whole, with no search for a SAUCE record.
  if (from == ScreenFormat::Screen) return ReadScreen(job, all);
  Sauce sauce = ReadSauce(all);
  // The readers get only the content, so that the SAUCE record is not decoded as cells or text.
  std::span<const uint8_t> body = all.first(sauce.contentBytes);
  // Set before any reader runs, as a starting value: ReadXBin replaces it with the flag from its
  // own header.
  job.canvas.ice = SauceIce(sauce);
  if (!SaucePcFont(sauce)) {
    job.Note("drawn for the font \"" + sauce.font + "\", which is not the PC's: the screen shows the "
             "characters of code page 437");
  }
  if (ReadSelfDescribed(job, from, body)) return;
  // The width of binary text is guessed from the size without the record, since the record's bytes
  // would spoil the test for whole rows.
  int width = TextWidth(job, sauce, from == ScreenFormat::Bin ? BinWidthOfSize(body.size()) : 80);
  // Has to come before ReadBin, which divides by the width. It also catches widths from the option
  // or the record that are over the limit.
  if (width < 1 || width > kMaxCanvasWidth) {
    job.Fail(job.o.input, "unusable width " + std::to_string(width));
    return;
  }
  job.canvas.width = width;
  if (from == ScreenFormat::Bin) {
    std::string error;
    if (!ReadBin(body, job.canvas, error)) job.Fail(job.o.input, error);
    return;
  }
  if (from == ScreenFormat::Tnd) {
    Report(job, ReadTundra(body, job.canvas));
    return;
  }
  TextEncoding enc = from == ScreenFormat::Utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
  AnsiReport r = ReadAnsi(body, enc, job.canvas, CodesOf(from));
  if (!r.error.empty()) job.Fail(job.o.input, r.error);
  if (r.unmapped > 0) {
    job.Note(std::to_string(r.unmapped) + " characters have no code page 437 form and became '?'");
  }
  // Text that put nothing on the canvas still becomes one blank row.
  if (CanvasRows(job.canvas) == 0) EnsureRows(job.canvas, 1);
}

void NoteCut(Job& job) {
  int rows = CanvasRows(job.canvas), cols = job.canvas.width;
  if (rows <= 25 && cols <= 80) return;
  // Shown counting from 1: an offset of 10 rows reads as rows 11-35. The range is not clipped to
  // the art, as CutScreen fills the rest with blanks.
  int r0 = job.o.offset.rows + 1, c0 = job.o.offset.cols + 1;
  job.Note("the art is " + std::to_string(cols) + "x" + std::to_string(rows) +
           "; the screen takes rows " + std::to_string(r0) + "-" + std::to_string(r0 + 24) +
           ", columns " + std::to_string(c0) + "-" + std::to_string(c0 + 79) +
           " (--offset chooses)");
}

// The output, whole or not at all: a file through a new one beside it, or
// standard output, flushed and checked.
bool WriteBytes(Job& job, const std::string& path, const void* data, size_t n, std::ostream& out) {
  if (path == "-") {
    // Cleared so that an error from some earlier call is not given as the reason.
    errno = 0;
    out.write(static_cast<const char*>(data), std::streamsize(n));
    // Buffered bytes may fail only when they are flushed, so the stream is tested after this and
    // not after the write.
    out.flush();
    if (!out) {
      job.err << "pavconv: cannot write standard output: " << std::strerror(errno ? errno : EIO) << "\n";
      job.failed = true;
    }
    return bool(out);
  }
  std::string error;
  if (WriteWholeFile(path, std::span(static_cast<const uint8_t*>(data), n), error, job.inputs)) return true;
  job.err << "pavconv: " << EscapeControls(error) << "\n";
  job.failed = true;
  return false;
}

bool WriteScreen(Job& job, ScreenFormat to, const std::vector<uint16_t>& cells,
                 const std::vector<CellColours>& colours, std::ostream& out) {
  const std::string& path = job.o.output;
  // Either the option or the file can turn iCE colours on; neither can turn off what the other
  // asks for.
  bool ice = job.o.ice || job.canvas.ice;
  switch (to) {
    case ScreenFormat::Screen: {
      // This format takes no ice argument, which is why ConvertScreen prints a note about bit 7
      // for it.
      std::vector<uint8_t> bytes = EncodeScreenFile(cells, kColourTextSegment);
      return WriteBytes(job, path, bytes.data(), bytes.size(), out);
    }
    case ScreenFormat::Ansi:
    case ScreenFormat::Bin:
    case ScreenFormat::XBin: {
      std::vector<uint8_t> bytes = to == ScreenFormat::Ansi  ? EncodeAnsiArt(cells, ice)
                                   : to == ScreenFormat::Bin ? EncodeBin(cells, ice)
                                                             : EncodeXBin(cells, ice);
      return WriteBytes(job, path, bytes.data(), bytes.size(), out);
    }
    case ScreenFormat::Utf8: {
      // TrueColor is the starting value, for ParseColorDepth to replace according to the option.
      ColorDepth depth = ColorDepth::TrueColor;
      ParseColorDepth(job.o.colors, depth);
      std::string text = EncodeTerminalText(cells, depth, ice);
      return WriteBytes(job, path, text.data(), text.size(), out);
    }
    case ScreenFormat::Dump: {
      std::string text = EncodeDump(cells);
      return WriteBytes(job, path, text.data(), text.size(), out);
    }
    case ScreenFormat::Png: {
      // The PNG writer takes a path and not a stream, so standard output is turned away before it
      // is called.
      if (path == "-") {
        job.Fail(path, "a PNG needs a file name");
        return false;
      }
      std::string error;
      // The only writer that is given the colours; the others work from the cells, which hold the
      // nearest VGA colours.
      if (WriteScreenPng(path, ScreenPng{cells, colours, ice, job.o.scale}, error, job.inputs)) return true;
      job.err << "pavconv: " << EscapeControls(error) << "\n";
      job.failed = true;
      return false;
    }
    // ConvertScreen has already refused the formats that would end up here, so no message is
    // printed.
    default:
      return false;
  }
}

}  // namespace

bool ParseScreenFormat(const std::string& name, ScreenFormat& out) {
  std::string n = Lower(name);
  // out is written only on a match, so a caller's value survives an unknown name.
  for (const Named& f : kFormatNames) {
    if (n == f.name) {
      out = f.format;
      return true;
    }
  }
  return false;
}

bool FormatOfFileName(const std::string& path, ScreenFormat& out) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "art.d/logo" has no extension. A name that
  // ends in a dot gives an empty extension, which matches no entry.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return ParseScreenFormat(path.substr(dot + 1), out);
}

int ConvertScreen(const ConvertOptions& o, std::ostream& out, std::ostream& err) {
  ScreenFormat from{}, to{};
  // An explicit format replaces the file extension altogether; a bad one is not made up for by a
  // good extension.
  bool knownFrom = o.from.empty() ? FormatOfFileName(o.input, from) : ParseScreenFormat(o.from, from);
  // A known name is not enough: png and dump are in the table but can only be written.
  if (!knownFrom || !IsInputFormat(from)) {
    err << "pavconv: " << EscapeControls(o.input)
        << ": cannot tell what kind of file it is; use --from=ans|bin|xb|adf|idf|pcb|tnd|asc|utf8|scr\n";
    // Status 2 means that a format could not be settled, before any file is opened; 1 means that
    // reading or writing failed.
    return 2;
  }
  // Standard output has no extension to go by and gets utf8; the comma expression sets the format
  // and yields true.
  bool knownTo = o.to.empty() ? (o.output == "-" ? (to = ScreenFormat::Utf8, true) : FormatOfFileName(o.output, to))
                              : ParseScreenFormat(o.to, to);
  if (!knownTo || !IsOutputFormat(to)) {
    err << "pavconv: " << EscapeControls(o.output)
        << ": cannot tell what to write; use --to=scr|png|ans|bin|xb|utf8|dump\n";
    return 2;
  }
  Job job{o, err, {}};
  std::vector<uint8_t> bytes;
  if (!ReadInput(job, bytes)) return 1;
  ReadSource(job, from, bytes);
  // ReadSource returns nothing, so the flag is the only sign of failure, and without this test a
  // blank or partial canvas would be written.
  if (job.failed) return 1;
  NoteCut(job);
  std::vector<uint16_t> cells = CutScreen(job.canvas, o.offset);
  // Looks at the cells that were cut, not the whole art, so bright backgrounds outside the screen
  // cause no note.
  if (job.canvas.ice && to == ScreenFormat::Screen &&
      std::any_of(cells.begin(), cells.end(), [](uint16_t c) { return (c & 0x8000) != 0; })) {
    job.Note("drawn with iCE colours: the player shows bit 7 as blinking, not as a bright background");
  }
  // The colours are cut with the same offset as the cells, so index i means the same place in
  // both. They come out empty when the art has none of its own.
  return WriteScreen(job, to, cells, CutColours(job.canvas, o.offset), out) ? 0 : 1;
}

}  // namespace pav
