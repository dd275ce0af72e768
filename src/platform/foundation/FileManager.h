#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// File operations as results: nothing here throws.
bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
bool createDirectories(const std::string& path);
bool createEmptyFile(const std::string& path);  // leaves an existing file untouched
bool removeFile(const std::string& path);
std::optional<std::string> readFile(const std::string& path);

// Writes a complete new file beside the old one and renames it into place, so that a reader
// or a crash never sees a half-written file.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// Appends to an existing file; a missing file is not created. The write is one append-mode
// call, so texts of two threads do not interleave.
bool appendToExistingFile(const std::string& path, std::string_view bytes);

}  // namespace platform
