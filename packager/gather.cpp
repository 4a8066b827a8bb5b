// SPDX-License-Identifier: MIT
// Gathering a show: the script, then every screen file and library its
// lines name, each once (names equal without regard to case are one file),
// found in the script's directory by the file rules.  A name that reaches
// outside that directory (absolute, a drive, "..") cannot travel with the
// show and counts as missing.
#include <sys/stat.h>

#include <cstdlib>
#include <set>

#include "host/posix/posix_files.h"
#include "machine/dos.h"
#include "packager/packager.h"
#include "player/player.h"
#include "tools/whole_file.h"

namespace pav {

namespace {

// The directory part of a POSIX path, with its '/'; "" for none.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string LastComponent(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The program a RUN line's command names: its first word.
std::string ProgramOf(const std::string& command) {
  size_t begin = command.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return command.substr(begin, command.find(' ', begin) - begin);
}

// A build that asks to be reproducible (SOURCE_DATE_EPOCH, which Debian's
// package build sets) gets no file time later than that moment, so that a
// show packs to the same bytes however recently its files were made.
time_t ChangedTime(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  time_t changed = st.st_mtime;
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long latest = epoch && *epoch ? std::strtoll(epoch, &end, 10) : -1;
  if (end && *end == '\0' && latest >= 0 && changed > latest) changed = time_t(latest);
  return changed;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

void NoteProgram(ShowFiles& show, const ScriptReference& ref, std::set<std::string>& seen) {
  std::string program = ProgramOf(ref.name);
  if (program.empty() || !seen.insert(Upper(program)).second) return;
  show.programs.push_back({ref.kind, program, ref.line});
  show.manifest.programs.push_back(program);
}

// Reads one named file into the show, or notes it as missing; false only
// for a file no package may hold.
bool AddNamedFile(ShowFiles& show, const std::string& dir, const ScriptReference& ref,
                  std::set<std::string>& keys, std::string& error) {
  std::string member, why;
  if (!SafeMemberName(ref.name, member, why)) {
    show.missing.push_back({ref, ref.name.empty() ? why : "outside the show's directory"});
    return true;
  }
  std::string key = MemberKey(member);
  if (key == MemberKey(kManifestName)) {
    show.missing.push_back({ref, "the name of the package's own manifest"});
    return true;
  }
  if (!keys.insert(key).second) return true;
  PackFile file{member, ResolveDosName(PosixFileSystem(), dir + member), {}, 0};
  switch (ReadFileBytes(file.path, kMaxScreenMemberBytes, file.bytes)) {
    case ReadResult::Ok:
      break;
    case ReadResult::Missing:
      show.missing.push_back({ref, "not found"});
      return true;
    case ReadResult::NotAFile:
      show.missing.push_back({ref, "not a file"});
      return true;
    case ReadResult::TooLarge:
      error = member + " is larger than a screen file or library can be (" +
              std::to_string(kMaxScreenMemberBytes) + " bytes)";
      return false;
    case ReadResult::Failed:
      error = "cannot read " + file.path;
      return false;
  }
  file.changed = ChangedTime(file.path);
  show.files.push_back(std::move(file));
  return true;
}

}  // namespace

bool GatherShow(const std::string& scriptName, ShowFiles& show, std::string& error) {
  show = ShowFiles{};
  PackFile script{ScriptNameFromCommandLine(LastComponent(scriptName)), ResolveDosName(PosixFileSystem(), scriptName), {}, 0};
  switch (ReadFileBytes(script.path, kMaxScriptMemberBytes, script.bytes)) {
    case ReadResult::Ok:
      break;
    case ReadResult::TooLarge:
      error = scriptName + " is larger than a script can be (" + std::to_string(kMaxScriptMemberBytes) +
              " bytes)";
      return false;
    default:
      error = "cannot read the script " + scriptName;
      return false;
  }
  script.changed = ChangedTime(script.path);
  show.manifest.script = script.member;
  std::string text(script.bytes.begin(), script.bytes.end());
  const std::string dir = DirectoryOf(script.path);
  std::set<std::string> keys{MemberKey(script.member)}, programs;
  show.files.push_back(std::move(script));
  for (const ScriptReference& ref : FindScriptReferences(text)) {
    if (ref.kind == NamedKind::Command) {
      NoteProgram(show, ref, programs);
    } else if (!AddNamedFile(show, dir, ref, keys, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace pav
