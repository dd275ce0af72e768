#pragma once
// Making sure what was written is on the disk, not only in the system's memory, so that a power
// cut after it loses none of it. Any thread; each call waits for the disk.
#include <functional>
#include <string>

namespace platform {

// The data of the open file and what is needed to read it back, such as its length (fdatasync).
// `path` names the file for the watcher. False, errno set, when the disk did not take it.
bool syncFileData(int fd, const std::string& path);

// The same for the file at path, opened for the purpose.
bool syncFileToDisk(const std::string& path);

// The folder's list of names: a file made, renamed into or removed from it stays so after a
// power cut only once its folder is synced.
bool syncFolderToDisk(const std::string& folder);

// Reports each sync that completed, with its path, on the thread that made it; empty: none.
// For tests, which see through it when and in what order the files and folders reach the disk.
using DiskSyncWatcher = std::function<void(const std::string& path)>;
void watchDiskSyncs(DiskSyncWatcher watcher);

// Asked before each sync with its path: an errno makes that sync fail with it, as a failing disk
// or a lost network share fails it (the data never got there), 0 lets it through; empty: none
// fail. For tests, which see through it what the program does with a sync the disk refused.
using DiskSyncFault = std::function<int(const std::string& path)>;
void failDiskSyncs(DiskSyncFault fault);

}  // namespace platform
