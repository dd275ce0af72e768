#include "state/TQUVCKitStringAdditions.h"

#include <QString>

namespace TQUVCKitStringAdditions {

bool containsString(std::string_view receiver, std::string_view needle) {
  if (needle.empty()) return false;
  const QString haystack = QString::fromUtf8(receiver.data(), static_cast<qsizetype>(receiver.size()));
  const QString wanted = QString::fromUtf8(needle.data(), static_cast<qsizetype>(needle.size()));
  if (haystack.contains(wanted)) return true;  // an exact match is as long as the needle

  // Canonically equivalent match: find the first stretch of the receiver whose decomposed form
  // equals the decomposed needle, and accept it only when it is as long as the needle.
  const QString target = wanted.normalized(QString::NormalizationForm_D);
  for (qsizetype start = 0; start < haystack.size(); ++start) {
    for (qsizetype end = start + 1; end <= haystack.size(); ++end) {
      const QString piece = haystack.mid(start, end - start).normalized(QString::NormalizationForm_D);
      if (piece == target) return end - start == wanted.size();
      if (!target.startsWith(piece)) break;
    }
  }
  return false;
}

}  // namespace TQUVCKitStringAdditions
