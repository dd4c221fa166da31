#pragma once
// Whole-file reading and atomic replacement of files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform {

// Reads a whole file. False when it cannot be opened or read.
bool ReadFileBytes(const std::string& aPath, std::string& aBytes);

// Writes aBytes to a new temporary file in the target's folder, flushes it to
// disk and renames it over aPath, so readers see either the old or the new
// file, never a partial one. The temporary file is removed on failure.
// Returns false (with errno-style text in aError when given) on failure; the
// previous file is then untouched.
bool WriteFileAtomic(const std::string& aPath, std::string_view aBytes, unsigned aMode = 0600,
                     std::string* aError = nullptr);

// Replaces aTo by aFrom with one rename(2), so the target is swapped
// atomically. False with the system's message in aError on failure.
bool RenameReplace(const std::string& aFrom, const std::string& aTo, std::string* aError = nullptr);

// The folder part of a path ("" for a bare name, "/" for a file at the root).
std::string ExtractFolder(const std::string& aPath);
// The name part of a path.
std::string ExtractName(const std::string& aPath);

// Moves a damaged file out of the way, to the first free name among
// "<path>.damaged", "<path>.damaged.1", ... Returns the new name, or "" when
// the file could not be moved.
std::string KeepAside(const std::string& aPath);

bool FileExists(const std::string& aPath);     // a regular file (links followed)
bool DirectoryExists(const std::string& aPath);  // a folder (links followed)

}  // namespace vc::platform
