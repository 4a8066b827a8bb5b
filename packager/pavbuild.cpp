// SPDX-License-Identifier: MIT
// pavbuild's three commands.  Packing lists every file with its size,
// every missing name with the line that names it and every program a RUN
// line starts, and writes the package only when nothing is missing (or
// --allow-missing says to go on); the package is checked by the reader
// the player uses before it is written, and written whole or not at all.
// Listing and extracting read and check the whole package first.
#include <sys/stat.h>

#include <cstdio>

#include "host/posix/posix_files.h"
#include "machine/dos.h"
#include "machine/escaped_text.h"
#include "packager/packager.h"
#include "tools/whole_file.h"

namespace pav {

namespace {

// Turns a PackagerRequest into one of three jobs and an exit status. RunPackager checks the
// command line and hands over to Pack, List or Extract. Pack gathers the show, prints what it
// found, encodes the package in memory, reads it back as a check and writes it as the last step,
// so a failure before that leaves the output alone. List and Extract both start from LoadPackage,
// which reports its own errors. Results go to out and complaints to err, the latter through
// Complain with the program's name in front.
constexpr const char* kPrefix = "pavbuild: ";

// Names come from the script and the package, which come from someone
// else: what is printed shows their control characters escaped.
int Complain(std::ostream& err, const std::string& text, int status = 1) {
  err << kPrefix << EscapeControls(text) << "\n";
  return status;
}

std::string Row(const char* what, uint64_t size, const std::string& name) {
  char text[64];
  std::snprintf(text, sizeof text, "%-8s %8llu  ", what, static_cast<unsigned long long>(size));
  return text + EscapeControls(name) + "\n";
}

std::string Row(const char* what, const std::string& name, const std::string& note) {
  char text[64];
  std::snprintf(text, sizeof text, "%-8s %8s  ", what, "");
  return text + EscapeControls(name) + "  (" + note + ")\n";
}

// The caller supplies both whole phrases, so the verb can agree too: 1 gives "1 file is" and 5
// gives "5 files are". Zero takes the plural.
std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// OUTPUT as given, ".SCX" (".html" for a page) added to a last component
// without a full stop; without OUTPUT, the script's name with that for its
// extension.
std::string OutputName(const std::vector<std::string>& names, bool page) {
  const char* extension = page ? ".html" : ".SCX";
  std::string out = names.size() > 1 ? names[1] : names[0];
  // The search for a full stop starts after the last slash of either kind. In "sub.d/OUT" it
  // starts at the O and finds none, so the result is "sub.d/OUT.SCX".
  size_t last = out.find_last_of("/\\");
  size_t dot = out.find('.', last == std::string::npos ? 0 : last + 1);
  // Without OUTPUT the name is cut at the first full stop of its last component: "A.B.SPT" becomes
  // "A.SCX". An OUTPUT with a full stop is kept whole.
  if (names.size() == 1 && dot != std::string::npos) out.resize(dot);
  if (names.size() == 1 || dot == std::string::npos) out += extension;
  return out;
}

// Compares device and inode, so other spellings and links to the same file count as equal. A path
// that does not exist yet equals nothing, which lets a new output through.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void ListShow(const ShowFiles& show, std::ostream& out) {
  for (const PackFile& f : show.files) out << Row("packed", f.bytes.size(), f.member);
  for (const UnpackedName& m : show.missing) {
    out << Row("missing", m.reference.name, "line " + std::to_string(m.reference.line) + ": " + m.why);
  }
  for (const ScriptReference& p : show.programs) {
    out << Row("program", p.name, "RUN on line " + std::to_string(p.line) + "; not packed");
  }
}

uint64_t TotalBytes(const std::vector<PackFile>& files) {
  uint64_t total = 0;
  for (const PackFile& f : files) total += f.bytes.size();
  return total;
}

int Pack(const PackagerRequest& request, std::ostream& out, std::ostream& err) {
  ShowFiles show;
  std::string error;
  if (!GatherShow(request.names[0], show, error)) return Complain(err, error);
  const std::string output = OutputName(request.names, request.html);
  ListShow(show, out);
  if (!show.missing.empty() && !request.allowMissing) {
    return Complain(err, Count(show.missing.size(), "file is", "files are") + " missing; " + output +
                             " is not written (--allow-missing packs the show without them)");
  }
  const std::string path = ResolveDosName(PosixFileSystem(), output);
  for (const PackFile& f : show.files) {
    if (SameFile(path, f.path)) return Complain(err, output + " is " + f.member + " of the show itself");
  }
  if (SameFile(path, "/proc/self/exe")) return Complain(err, output + " is the program itself");
  std::vector<uint8_t> bytes;
  Package check;
  if (!EncodePackage(show.manifest, show.files, bytes, error) || !ReadPackage(bytes, check, error)) {
    return Complain(err, error);
  }
  const size_t packed = bytes.size();
  const bool page = request.html || IsPageName(output);
  if (page) {
    std::string html;
    if (!MakeShowPage(bytes, ShowName(show.manifest.script), html, error)) {
      return Complain(err, output + " cannot be made: " + error);
    }
    bytes.assign(html.begin(), html.end());
  }
  if (!WriteFileReplacing(path, bytes, error)) return Complain(err, "cannot write " + output + ": " + error);
  out << EscapeControls(output) << ": " << Count(show.files.size(), "file", "files") << ", "
      << TotalBytes(show.files) << " bytes, packed into " << packed << " bytes";
  if (page) out << ", a web page of " << bytes.size() << " bytes";
  out << "\n";
  return 0;
}

// The package read and checked; fileBytes gets the size of its file.
bool LoadPackage(const std::string& name, Package& package, std::ostream& err,
                 uint64_t* fileBytes = nullptr) {
  std::vector<uint8_t> bytes;
  std::string error;
  ReadResult read = ReadFileBytes(ResolveDosName(PosixFileSystem(), name), kMaxPackageBytes, bytes);
  if (read == ReadResult::TooLarge) {
    error = TooLargeForAPackage();
  } else if (read != ReadResult::Ok) {
    error = "cannot be read";
  }
  if (fileBytes) *fileBytes = bytes.size();
  if (read == ReadResult::Ok && ReadPackage(bytes, package, error)) return true;
  Complain(err, name + ": " + error + "; refused");
  return false;
}

// The summary's "packed into" is the package file's size, as when packing.
int List(const std::string& name, std::ostream& out, std::ostream& err) {
  Package package;
  uint64_t packed = 0;
  if (!LoadPackage(name, package, err, &packed)) return 1;
  out << EscapeControls(name) << ": package format " << package.manifest.format << ", script "
      << EscapeControls(package.manifest.script) << "\n";
  uint64_t total = 0;
  for (const PackageMember& m : package.members) {
    char sizes[48];
    std::snprintf(sizes, sizeof sizes, "%8zu %8llu  ", m.bytes.size(),
                  static_cast<unsigned long long>(m.packedSize));
    out << sizes << EscapeControls(m.name) << "\n";
    total += m.bytes.size();
  }
  for (const std::string& program : package.manifest.programs)
    out << "program  " << EscapeControls(program) << " (not packed)\n";
  out << Count(package.members.size(), "file", "files") << ", " << total << " bytes, packed into " << packed
      << " bytes\n";
  return 0;
}

int Extract(const std::string& name, const std::string& dir, std::ostream& out, std::ostream& err) {
  Package package;
  if (!LoadPackage(name, package, err)) return 1;
  std::vector<std::string> written;
  std::string error;
  if (!ExtractPackage(package, dir, written, error)) return Complain(err, error);
  for (const std::string& file : written) out << "extracted  " << EscapeControls(file) << "\n";
  out << Count(written.size(), "file", "files") << " extracted into " << EscapeControls(dir)
      << "; the show starts with " << EscapeControls(package.manifest.script) << "\n";
  return 0;
}

}  // namespace

int WritePlayer(const std::string& dir, std::ostream& out, std::ostream& err) {
  std::vector<std::string> written;
  std::string error;
  if (!WritePlayerFiles(dir, written, error)) return Complain(err, error);
  for (const std::string& path : written) out << EscapeControls(path) << "\n";
  out << "the embeddable player: <script type=\"module\" src=\".../pavolin-player.js\"></script>, then "
         "<pavolin-player src=\"SHOW.SCX\"></pavolin-player>\n";
  return 0;
}

int RunPackager(const PackagerRequest& request, std::ostream& out, std::ostream& err) {
  const size_t n = request.names.size();
  if (request.list && request.extract) return Complain(err, "--list or --extract, not both", 2);
  if (!request.playerDir.empty()) {
    if (n != 0 || request.list || request.extract) return Complain(err, "--player takes its directory alone", 2);
    return WritePlayer(request.playerDir, out, err);
  }
  if (request.list) {
    return n == 1 ? List(request.names[0], out, err) : Complain(err, "--list takes one package", 2);
  }
  if (request.extract) {
    if (n != 2) return Complain(err, "--extract takes a package and a directory", 2);
    return Extract(request.names[0], request.names[1], out, err);
  }
  if (n < 1 || n > 2) return Complain(err, "give the script and the package to write", 2);
  return Pack(request, out, err);
}

}  // namespace pav
