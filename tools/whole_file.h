// SPDX-License-Identifier: MIT
// Files written whole by the file tools (host/posix/read_files.h reads
// them whole): writing replaces a file through a new one beside it, renamed
// over it once it is complete, so a failed or interrupted write leaves the
// old file as it was.  Paths are POSIX paths (resolve DOS names first), or
// names by the DOS rules for the forms that go through a machine's DOS
// services (and so work on whatever file system the machine has).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/posix/read_files.h"
#include "machine/dos.h"

namespace pav {

// Writes the bytes as the file at path (keeping an old file's permissions;
// through a symbolic link, the file it names); false when it cannot (and
// for anything but a regular file), and then nothing has changed.  `why`
// gets the reason in the host's words ("Read-only file system").
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& why);
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

// As WriteFileReplacing, but never over anything that is at path (a file,
// a link, whatever it is): the new file is written beside it and takes the
// name only while the name is free, in one step, so a file that appears
// meanwhile is not replaced either.  False with why ("File exists").
bool WriteNewFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why);

// The same through the DOS services.
bool WriteDosFileReplacing(Dos& dos, const std::string& name, std::span<const uint8_t> bytes,
                           std::string& why);

}  // namespace pav
