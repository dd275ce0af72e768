#pragma once
#include <string_view>

// The program's substring test: false for an empty needle; otherwise true when a
// case-sensitive search, treating canonically equivalent sequences as equal, finds a stretch
// of the receiver as long as the needle.
namespace TQUVCKitStringAdditions {
bool containsString(std::string_view receiver, std::string_view needle);
}
