#pragma once
#include <string>

// What a listed output file holds, told by its name alone.
enum class OutputFileKind { None, Picture, Movie };

// Picture when the lower-cased name contains ".jpg", ".jpeg", ".bmp", ".png", ".tif" or ".tiff"
// anywhere; otherwise movie when it contains ".mp4" or ".mov"; otherwise none. So "a.jpg.txt"
// is a picture, and a name carrying both kinds of text is a picture.
OutputFileKind outputFileKindOf(const std::string& name);
