#pragma once
// The recorder's lines for the system log and the daily log alike. Any thread.
#include <string>

void logRecording(const std::string& line);

// A quit that could not wait for the movie meant for outputPath: where it stays for the next start.
void logNotSavedInTime(const std::string& outputPath, const std::string& where);
