#pragma once
// The user's words for what the system answered when a file could not be written: a full disk
// is called a full disk, whatever step ran into it.
#include <string>

namespace platform {

// Why writing at `path` (a file or the folder it goes into) failed with the error number
// `error`, as a clause that fits after "because" or a colon: "there is no space left on the
// disk of /media/stick/Lessons". An error the table does not know gives the system's own text.
std::string causeOfSystemError(int error, const std::string& path);

}  // namespace platform
