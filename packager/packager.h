// SPDX-License-Identifier: MIT
// The packager, pavbuild: packs a show (its script and the screen files
// and libraries the script names) into one package that pavply plays,
// lists a package and extracts it.  The script is read as the player reads
// it and every name is taken from its line as the player takes it; the
// files are found by the file rules (each component without regard to
// case) in the script's own directory.
#pragma once

#include <ctime>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "package/package.h"
#include "player/references.h"

namespace pav {

// One file going into a package.
struct PackFile {
  std::string member;  // its name in the package
  std::string path;    // where it was read
  std::vector<uint8_t> bytes;
  time_t changed = 0;
};

// A name of the script that no file of the package answers.
struct UnpackedName {
  ScriptReference reference;
  std::string why;  // "not found", "outside the show's directory", ...
};

struct ShowFiles {
  Manifest manifest;
  std::vector<PackFile> files;  // the script first, then in the order named
  std::vector<UnpackedName> missing;
  std::vector<ScriptReference> programs;  // RUN lines: the program in `name`
};

// Reads the script and every file it names; false (with the reason) when
// the script cannot be read or a named file is too large for a package.
bool GatherShow(const std::string& scriptName, ShowFiles& show, std::string& error);

// The package's bytes: the manifest, then the files in their order.
bool EncodePackage(const Manifest& manifest, const std::vector<PackFile>& files, std::vector<uint8_t>& out,
                   std::string& error);

// Writes every member of the package under dir (made when missing): only
// inside dir, never over a file that exists (in letters of either case),
// never through a link.  On failure the files and directories it made are
// removed again, dir too when it made it.
bool ExtractPackage(const Package& package, const std::string& dir, std::vector<std::string>& written,
                    std::string& error);

// An OUTPUT ending in .html or .htm is a web page that plays the show.
bool IsPageName(const std::string& name);
// The show's name, the page's title: the script's file name without its
// extension, in capitals.
std::string ShowName(const std::string& scriptName);
// The web player's page (pavply-web.html, found beside the running program
// or in its share/pavolin) with the show's name and the package in it;
// false with the reason when there is no such page.
bool MakeShowPage(std::span<const uint8_t> package, const std::string& showName, std::string& page,
                  std::string& error);

// The embeddable web player, pavolin-player.js and pavolin-player.wasm (found
// as the page is), written into dir (made when missing; files of those
// names there are replaced); written gets their paths.
bool WritePlayerFiles(const std::string& dir, std::vector<std::string>& written, std::string& error);

// The program's commands after the common options: pack, --list,
// --extract, --player.  Returns the exit status (0, 1 an error, 2 a bad command line).
struct PackagerRequest {
  bool list = false, extract = false, allowMissing = false;
  bool html = false;  // write a web page whatever OUTPUT's extension
  std::string playerDir;  // --player: write the embeddable web player there
  std::vector<std::string> names;
};
int RunPackager(const PackagerRequest& request, std::ostream& out, std::ostream& err);

}  // namespace pav
