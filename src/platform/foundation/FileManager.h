#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// File operations as results: nothing here throws.
bool fileExists(const std::string& path);

// What is at a path, symbolic links followed. Anything that is neither a regular file nor a
// folder (a pipe, a socket, a device, a link to nothing reachable) is Other.
enum class PathKind { Missing, File, Folder, Other };
PathKind pathKind(const std::string& path);

bool isDirectory(const std::string& path);
// The folder holding path: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path);
bool createDirectories(const std::string& path);
// A folder the program keeps its own files in is not lost for want of it: one removed while the
// program runs (the whole of ~/Public/Temp, say) is made again, with any folder above it, and its
// name made to last with the folder above it. A folder, or anything else, at the path is left as
// it is.
void makeFolderIfGone(const std::string& folder);
bool createEmptyFile(const std::string& path);  // leaves an existing file untouched
bool removeFile(const std::string& path);
// Regular files only: a pipe or a device in a file's place would block the reader or never end.
std::optional<std::string> readFile(const std::string& path);

// Opens the path with the open flags (O_NOFOLLOW among them where a link must not be followed)
// only when it is a regular file, never waiting at a pipe; close-on-exec. The descriptor, or -1
// with errno set: EINVAL for what is no regular file (a folder, a pipe, a device).
int openRegularFile(const std::string& path, int flags);

// The same, with the reason when there are no bytes: the error number of the open or read
// that failed (EACCES when the user may not read the file), EINVAL for what is no regular file.
struct FileContents {
  std::optional<std::string> bytes;
  int error = 0;
};
FileContents readFileContents(const std::string& path);

// Whether the path itself is a symbolic link (not followed).
bool isSymbolicLink(const std::string& path);

// Whether the name at path (not followed if a link) is the open file fd: nobody removed the name
// or gave it to another file since the file was opened.
bool nameLeadsToOpenFile(const std::string& path, int fd);

// Gives the file at from (a symbolic link stays a link) the name to, on the same file system,
// and never replaces what already has that name: a rename that never replaces, or else a second
// name then the first one removed. Where the file system offers neither (FUSE exFAT and NTFS
// sticks, SMB shares), the name is first reserved by making an empty file under it exclusively
// (never through a link), which only succeeds where nothing has the name, and the file is renamed
// onto that reservation only while a look at the name shows it still leads to that empty file.
// Other programs make names in the same folder (a second computer saving into a shared folder):
// one that put a file of its own under the name, wrote into the reservation or removed it keeps
// the name (NameTaken). A look that fails fails the rename (Failed, with the look's errno). The
// reservation is removed whenever the rename does not happen, unless another program has the name
// now; where the name cannot be looked at, it is removed while the descriptor still shows the
// reservation empty and named. Only a program that renames a file of its own over the reservation
// between that look and the rename can still lose that file, which no rename of a file system
// offering neither can rule out.
// noteReservation, when given, is asked with the name just before it is reserved, so that a
// caller can note where a program killed before the rename leaves an empty reservation; false
// (errno set) fails the rename with nothing reserved.
enum class RenameResult { Renamed, NameTaken, Failed };
using ReservationNoter = std::function<bool(const std::string& name)>;
RenameResult renameWithoutReplacing(const std::string& from, const std::string& to,
                                    const ReservationNoter& noteReservation = {});

// For tests: renames that never replace then fail with renameError and hard links with
// linkError, as a file system that offers neither refuses them; 0 for both: as the file system
// answers.
void refuseRenamesWithoutReplacing(int renameError, int linkError);

// For tests, where the file system offers neither: asked with the name once it is reserved and
// before the file is renamed onto it. A test acts there as another program would in that gap
// (makes a file under the name, writes into the reservation, removes it), and answers an errno
// that fails the rename as the file system would, or 0; empty: nothing is asked.
using ReservedNameHook = std::function<int(const std::string& name)>;
void watchReservedNames(ReservedNameHook hook);

// For tests, where the file system offers neither: asked with the reserved name before each look
// at what it leads to; an errno fails that look as a share that does not answer fails it, 0 lets
// it through; empty: none fail.
void failLooksAtReservedNames(ReservedNameHook fault);

// Writes all the bytes to the open file, however many calls that takes; false, errno set, when
// the file takes no more.
bool writeAll(int fd, std::string_view bytes);

// Writes a complete new file beside the old one and renames it into place, so that a reader
// or a crash never sees a half-written file. False, errno set by the step that failed, when
// not. A symbolic link at the path is followed and its target replaced, so the link the user
// made stays a link.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// Appends to an existing regular file; a missing file is not created, and a folder, pipe or
// device in its place is not written. The write is one append-mode call, so texts of two
// threads do not interleave.
bool appendToExistingFile(const std::string& path, std::string_view bytes);

}  // namespace platform
