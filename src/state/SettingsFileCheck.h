#pragma once
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.h"

// Telling a settings file the program could have written from one it could not, and keeping
// the latter where the user finds it.

// A dictionary at the root whose "Version", when there is one, is a whole number of zero or
// more (an integer, or a text of decimal digits). Anything else was never written as settings.
bool looksLikeSettings(const platform::PlistValue& tree);

// Renames the file at path (a symbolic link stays a link, its target untouched) to
// "Settings.damaged-<yyyyMMdd>.plist" beside it, with "-2", "-3"... added when that name is
// taken; never over another file. The new path, or nullopt when it could not be renamed.
std::optional<std::string> keepDamagedSettingsAside(const std::string& path);
