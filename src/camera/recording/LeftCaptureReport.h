#pragma once
// What the daily log and the user are told of the captures recovered at start: plain functions
// of what happened to each.
#include <optional>
#include <string>
#include <vector>

#include "camera/recording/LeftCaptureRecovery.h"
#include "camera/recording/RecordingEndReport.h"

// The daily log's line for one capture.
std::string leftCaptureLogLine(const LeftCapture& capture);

// One alert for all of them, its title saying what happened: recovered, or not moved and what
// to do; one the disk could not read is named as such, with where it stays. Nothing when none
// of them concerns the user (a movie with nothing to play, a partial copy removed, a file that
// is no movie, one saved before or held by another running copy, files that cannot be locked).
std::optional<UserMessage> leftCapturesMessage(const std::vector<LeftCapture>& captures);
