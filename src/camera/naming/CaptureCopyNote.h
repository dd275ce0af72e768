#pragma once
// A note beside a capture being copied into an output folder on another disk, naming that folder.
// A program that ends after the copy got its name but before the capture left its old place
// leaves both; the next start learns from the note that the capture is saved already, instead of
// saving it a second time. Free functions on the caller's thread.
#include <optional>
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

// The capture's copy in the folder its note names, when one is there whole: a file with exactly
// the capture's bytes. Nothing without a note, or when no file there holds those bytes, or when
// the disk failed a read on the way (only bytes read can show that a copy is whole).
std::optional<std::string> wholeCopyOf(const std::string& capture);
