#pragma once
#include <ostream>
#include <string>
#include <vector>

// Settings files the program could never have written: damaged in one of the ways found in the
// field though their version alone would keep them (99 is above the built-in copy's), or
// property lists whose version or root no settings file has. Built here, byte by byte.
struct DamagedSettingsFile {
  std::string name;  // also usable as a test name
  std::string bytes;
};
std::vector<DamagedSettingsFile> damagedSettingsFiles();

// Test output names the file instead of dumping its bytes.
inline void PrintTo(const DamagedSettingsFile& file, std::ostream* out) { *out << file.name; }
