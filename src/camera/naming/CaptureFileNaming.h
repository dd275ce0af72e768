#pragma once
// Names of snapshot and movie files in the output folder, and the names promised to captures
// not in it yet. Free functions on their caller's thread (the snapshot thread, the main thread
// for Record, a writer's thread for a finished movie); the promised names are the one state,
// kept under one lock for the whole process.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/FileManager.h"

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

// The n-th name for path when the ones before it are taken: path itself for n = 1, then
// "<stem>_2<ext>", "<stem>_3<ext>", ...
std::string numberedCaptureName(const std::string& path, int n);

// A name in the output folder kept for a capture that is not there yet (a movie still being
// finished when the next recording starts): while it is held, the naming counts it as taken,
// as if its file were there. It is let go when the capture is in place or will not come, at the
// latest when the promise goes. Any thread.
class CaptureNamePromise {
 public:
  CaptureNamePromise() = default;
  ~CaptureNamePromise() { release(); }
  CaptureNamePromise(CaptureNamePromise&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  CaptureNamePromise& operator=(CaptureNamePromise&& other) noexcept;
  CaptureNamePromise(const CaptureNamePromise&) = delete;
  CaptureNamePromise& operator=(const CaptureNamePromise&) = delete;

  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  void release();

 private:
  friend CaptureNamePromise promiseCaptureFile(const std::string& path);
  std::string path_;
};

// Promises exactly this path.
CaptureNamePromise promiseCaptureFile(const std::string& path);

// The path the next capture gets by the request, counting both the folder's files and the
// names promised, promised to it at once: folder/prefix0013.mp4 or folder/Rec20261215_143005.mp4.
CaptureNamePromise promiseNextCaptureFile(const CaptureFileRequest& request);

// How a capture that is put into the output folder is named: by the request, or by the name
// promised to it earlier (when something else took that name meanwhile: "<stem>_2<ext>",
// "<stem>_3<ext>", ...).
struct CaptureNaming {
  CaptureFileRequest request;
  const CaptureNamePromise* promise = nullptr;
  std::string folder() const;
};

// Gives a capture file its name: calls put(path) with each name in turn that no file has and
// nobody was promised, until put answers Renamed (the file has it now) or Failed; NameTaken (a
// file came meanwhile) moves on. The naming is held while put runs, so two captures never take
// one name. The name taken, or nothing (put's errno kept).
std::optional<std::string> takeCaptureName(const CaptureNaming& naming,
                                           const std::function<platform::RenameResult(const std::string&)>& put);
