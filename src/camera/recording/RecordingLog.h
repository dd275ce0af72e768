#pragma once
// The recorder's lines for the system log and the daily log alike. Any thread.
#include <cstdint>
#include <string>

void logRecording(const std::string& line);

// A quit that could not wait for the movie meant for outputPath: where it stays for the next start.
void logNotSavedInTime(const std::string& outputPath, const std::string& where);
// The same for a movie whose name in the temporary folder, lostName, was removed (or given to
// another file) while it was recorded: its end saves it again there, if it comes before the
// program's end, which waits for the writer only a few seconds.
void logNotSavedInTimeNameLost(const std::string& outputPath, const std::string& lostName);

// What a recording lost while the encoder was behind; nothing when it lost nothing.
void logDroppedWhileBehind(std::uint64_t pictures, double soundSeconds);

// A quit that gave up before the movie meant for outputPath was finished: how much of what was
// recorded its writer had taken, and what it had dropped before.
void logNotFinishedInTime(const std::string& outputPath, double takenSeconds, double recordedSeconds,
                          std::uint64_t droppedPictures, double droppedSoundSeconds);
