#pragma once
// Names of snapshot and movie files in the output folder, and the exclusive creation of the
// next one. Free functions with no state: each runs on its caller's thread (the snapshot
// thread, or the main thread for Record).
#include <optional>
#include <string>
#include <string_view>

// "yyyyMMdd_HHmmss" of now, local time, ASCII digits and the Gregorian calendar whatever the
// user's locale. The first names a snapshot's temporary photos, the second a date-named file.
std::string funcGetCurrentDateTimeStringForCapture();
std::string funcFindDateTimeWithPrefix();

// Exactly one decimal digit.
bool funcCompareWithDiginumber(std::string_view text);

// ".jpg", ".bmp", ".png" or ".tiff" by the Snapshot output-format setting; ".jpg" otherwise.
std::string funcGetSnapshotSubFileTypeFromOutputFormat(const std::string& outputFormat);

// The serial after the highest one already used in `folder` for `prefix`, whatever the
// extension: a name counts when it is the prefix, four digits and a ".". A file below a
// subfolder whose own name counts carries that folder's number. 0 when nothing counts. Links
// are never followed, and only folders whose name counts are looked into.
int funcFindSerialNumberWithPrefix(const std::string& folder, const std::string& prefix);

// The prefix as a file name may carry it: path separators, NUL characters and ".." are taken
// out, and it is cut (on a whole UTF-8 character) so that the longest name made from it still
// fits the file-name length limit. `changed` says whether anything was taken out.
struct CapturePrefix {
  std::string text;
  bool changed = false;
};
CapturePrefix sanitizeCapturePrefix(std::string_view prefix);

enum class CaptureNamedBy { SerialNumber, DateTime };

struct CaptureFileRequest {
  std::string folder;                 // the output folder
  std::string prefix;                 // free text from the settings
  bool prefixWithDateTime = false;    // date-named snapshots carry no prefix, recordings do
  CaptureNamedBy namedBy = CaptureNamedBy::SerialNumber;
  std::string extension;              // with its dot
};

// The path the next capture would get now: folder/prefix0013.jpg or folder/20261215_143005.png.
// Nothing is created, so another capture may take it before the caller does.
std::string nextCaptureFilePath(const CaptureFileRequest& request);

// Creates the next capture file, empty, and returns its path; it never replaces an existing
// file or link. A name taken meanwhile moves on: the next serial, or the date-time name with
// "_2", "_3", ... added. A missing output folder is made first. No path when the folder
// cannot take a new file.
std::optional<std::string> createNextCaptureFile(const CaptureFileRequest& request);

// Creates `path` as a new empty file; false when anything (a file, a link) is already there.
bool createFileExclusively(const std::string& path);
