#pragma once
#include <string>

// Movie files for tests, made by the ffmpeg command-line tool from its test sources
// (e.g. "testsrc=size=320x240:rate=10" or "color=c=red:size=320x180"); false when it failed.
bool makeTestMovie(const std::string& path, const std::string& lavfiSource, int frames = 10);

// The first frame of a movie decoded by the ffmpeg tool itself, scaled to width x height, as a
// PNG file: an independent reference for decoders of our own.
bool extractFirstFrame(const std::string& moviePath, int width, int height, const std::string& pngPath);
