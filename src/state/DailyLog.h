#pragma once
#include <string_view>

// Appends text, unchanged, to the daily log file while log recording is on
// (Settings/ExportLog/Current is 1). A missing log file is not created here.
// Texts from several threads land whole, one after the other.
void WriteLogFile(std::string_view text);
