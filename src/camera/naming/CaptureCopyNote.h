#pragma once
// A note beside a capture being copied into an output folder on another disk, naming that folder.
// A program that ends after the copy got its name but before the capture left its old place
// leaves both; the next start learns from the note that the capture is saved already, instead of
// saving it a second time. Free functions on the caller's thread.
#include <string>
#include <string_view>

// Writes the note beside `capture` and makes it last (the note, then its folder's list of names),
// before the copy begins. False, errno set, when the disk did not take it.
bool writeCopyNote(const std::string& capture, const std::string& folder);

// Removes the capture's note, if it has one.
void removeCopyNote(const std::string& capture);

// Where the capture's note is, had it one.
std::string copyNotePath(const std::string& capture);

// Whether a file name is a copy note's ("<capture's name>.copying").
bool isCopyNoteName(std::string_view name);

// Removes the notes in `folder` whose capture is gone (the program ended between removing the
// capture and its note).
void removeOrphanCopyNotes(const std::string& folder);

// What a capture's note shows of its copy.
struct NotedCopy {
  std::string folder;  // the folder the note names; empty without a note
  std::string path;    // the whole copy there: a file with exactly the capture's bytes; empty when none
  // The errno of a read the disk failed on the way (the note, the folder's list, the capture or a
  // file there), and what it was of: then whether a whole copy is there is not known, for only
  // bytes read can show it. 0 when every read answered.
  int readError = 0;
  std::string unreadPath;
};

// The capture's copy in the folder its note names, when one is there whole.
NotedCopy wholeCopyOf(const std::string& capture);
