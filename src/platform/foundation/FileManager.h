#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// File operations as results: nothing here throws.
bool fileExists(const std::string& path);

// What is at a path, symbolic links followed. Anything that is neither a regular file nor a
// folder (a pipe, a socket, a device, a link to nothing reachable) is Other.
enum class PathKind { Missing, File, Folder, Other };
PathKind pathKind(const std::string& path);

bool isDirectory(const std::string& path);
bool createDirectories(const std::string& path);
bool createEmptyFile(const std::string& path);  // leaves an existing file untouched
bool removeFile(const std::string& path);
// Regular files only: a pipe or a device in a file's place would block the reader or never end.
std::optional<std::string> readFile(const std::string& path);

// Writes a complete new file beside the old one and renames it into place, so that a reader
// or a crash never sees a half-written file. A symbolic link at the path is followed and its
// target replaced, so the link the user made stays a link.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// Appends to an existing regular file; a missing file is not created, and a folder, pipe or
// device in its place is not written. The write is one append-mode call, so texts of two
// threads do not interleave.
bool appendToExistingFile(const std::string& path, std::string_view bytes);

}  // namespace platform
