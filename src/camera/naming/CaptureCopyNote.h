#pragma once
// Notes beside a capture on its way into an output folder, for the next start after a program
// that ended on the way. Free functions on the caller's thread.
//
// A copy note, beside a capture being copied into an output folder on another disk, names that
// folder. A program that ends after the copy got its name but before the capture left its old
// place leaves both; the next start learns from the note that the capture is saved already,
// instead of saving it a second time.
//
// A reservation note, beside the file that holds a capture while it is named in a folder whose
// file system offers no rename that never replaces, names the empty file reserved there for it
// (see platform::renameWithoutReplacing). A program that ends before the capture took that name
// leaves the empty file under it; the next start removes it, so that no empty file stands under a
// capture name and the capture is saved once.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes the note beside `capture` and makes it last (the note, then its folder's list of names),
// before the copy begins. False, errno set, when the disk did not take it.
bool writeCopyNote(const std::string& capture, const std::string& folder);

// Removes the capture's note, if it has one.
void removeCopyNote(const std::string& capture);

// Where the capture's note is, had it one.
std::string copyNotePath(const std::string& capture);

// Whether a note of either kind is beside the capture: the capture waits with it where it is,
// for the next start, which learns from it where the capture went.
bool hasCaptureNote(const std::string& capture);

// Removes the notes of both kinds in `folder` whose capture is gone (the program ended between
// removing the capture and its note): of every capture name that `ofCapture` accepts, of any name
// when it is empty (a folder of the program's own).
void removeOrphanCopyNotes(const std::string& folder, const std::function<bool(std::string_view capture)>& ofCapture = {});

// Writes the reservation note beside `capture` and makes it last (the note, then its folder's
// list of names), before `reserved` is made. False, errno set, when the disk did not take it.
bool writeReservationNote(const std::string& capture, const std::string& reserved);

// Removes the capture's reservation note, if it has one; errno is kept.
void removeReservationNote(const std::string& capture);

// Whether the capture has a reservation note beside it.
bool hasReservationNote(const std::string& capture);

// What the capture's reservation note named, once the next start has dealt with it.
struct LeftReservation {
  std::string reserved;  // the name the note named; empty without a note
  // The errno of the step that failed (reading the note, looking at or removing the empty file),
  // and what it was of; the note then stays for a later start. 0 when the note is gone. ENOENT
  // of a folder: the folder of the name is not there now.
  int error = 0;
  std::string failedOn;
};

// Removes the name the capture's reservation note names while it is still an empty regular file
// (the capture never took it, nor did anything else), makes that last, then removes the note.
// Only a name directly in one of the folders (where captures are named) is touched; while that
// folder is not there (missing, or its path runs through a file; one reached through a link is
// there), the note stays.
LeftReservation releaseLeftReservation(const std::string& capture, const std::vector<std::string>& folders);

// What a capture's note shows of its copy.
struct NotedCopy {
  std::string folder;  // the folder the note names; empty without a note
  std::string path;    // the whole copy there: a file with exactly the capture's bytes; empty when none
  // The errno of a read the disk failed on the way (the note, the folder's list, the capture or a
  // file there), or of the folder that cannot be opened (not there now), and what it was of: then
  // whether a whole copy is there is not known, for only bytes read can show it. 0 when every read
  // answered.
  int readError = 0;
  std::string unreadPath;
};

// The capture's copy in the folder its note names, when one is there whole.
NotedCopy wholeCopyOf(const std::string& capture);
