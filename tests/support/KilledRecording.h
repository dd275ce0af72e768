#pragma once
#include <string>

#include "platform/media/AssetWriter.h"

// A movie as a program killed while it recorded leaves it: the real movie writer, in a child
// process of its own, fed pictures at 30 a second (a key frame, and so a fragment, each second
// after a shorter first one: see picturesInFragments) with their sound, killed with SIGKILL
// once `wholeFragments` fragments are in the file (0: once its header is, before the first
// fragment), with half a second more held in the writer. False when the child did not get that
// far.
bool leaveKilledRecording(const std::string& path, int wholeFragments,
                          platform::media::AssetFileType type = platform::media::AssetFileType::MPEG4);

// The same as a program killed while it saved the movie leaves it: its recording stopped, the
// movie finished (its last, shorter fragment and the index of its fragments written), then the
// program killed. False when the child did not get that far.
bool leaveStoppedRecording(const std::string& path, int wholeFragments);

// Top-level boxes of the given type in an MPEG-4 or QuickTime file, counted by their headers.
int countMovieBoxes(const std::string& path, const char type[4]);
