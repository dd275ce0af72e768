/*
 * Sorts file names into pictures, movies and neither by looking for known endings anywhere in the
 * lower-cased name; "Trip.MOV" is searched as "trip.mov" and counts as a movie.
 */
#include "workspace/browser/OutputFileKind.h"

#include <QString>
#include <algorithm>

#include "state/TQUVCKitStringAdditions.h"

namespace {

// Entries must be lower case, as only the name is lowered before the search.
constexpr const char* kPictureTexts[] = {".jpg", ".jpeg", ".bmp", ".png", ".tif", ".tiff"};
constexpr const char* kMovieTexts[] = {".mp4", ".mov"};

template <size_t N>
bool containsAny(const std::string& lower, const char* const (&texts)[N]) {
  return std::any_of(std::begin(texts), std::end(texts),
                     [&](const char* text) { return TQUVCKitStringAdditions::containsString(lower, text); });
}

}  // namespace

OutputFileKind outputFileKindOf(const std::string& name) {
  const std::string lower = QString::fromStdString(name).toLower().toStdString();
  if (containsAny(lower, kPictureTexts)) return OutputFileKind::Picture;
  if (containsAny(lower, kMovieTexts)) return OutputFileKind::Movie;
  return OutputFileKind::None;
}
