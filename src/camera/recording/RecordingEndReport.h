#pragma once
// What the user is told when a recording ends: plain functions of how it ended.
#include <optional>
#include <string>

// Why a recording ended.
enum class RecordingEnd {
  Stop,           // the Stop button
  CameraLost,     // the document camera was unplugged
  CameraStalled,  // the document camera, still plugged in, stopped sending pictures
  WriterFailed,   // the movie could not be written on (disk full, encoder error)
  Quit,           // the program is quitting
};

struct RecordingEndFacts {
  RecordingEnd reason = RecordingEnd::Stop;
  bool hadPicture = false;         // a picture reached the movie
  std::string writerCause;         // why the writer failed, in the user's words
  bool savedInOutputFolder = false;
  std::string savedPath;           // the output copy, or where the movie was kept; empty: nothing saved
  std::string copyCause;           // why it is not in the output folder (or nowhere), in the user's words
};

struct UserMessage {
  std::string message;
  std::string informative;
};

// Nothing when a Stop saved the movie as asked, and never while quitting (nobody would see it).
std::optional<UserMessage> recordingEndMessage(const RecordingEndFacts& facts);
