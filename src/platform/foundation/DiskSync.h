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
// power cut only once its folder is synced. A file system that offers no sync of a folder at all
// (EINVAL: some shared folders of virtual machines) keeps its names as it keeps them, which
// counts as synced: refusing it would leave such a folder no way to take a file.
bool syncFolderToDisk(const std::string& folder);

// A sync that the caller may stop waiting for: a slow USB stick can take far longer to take a
// large file than a quitting program waits.
enum class StoppableSync {
  Synced,
  Failed,   // errno set
  Stopped,  // keepGoing said no first
};

// syncFileData, and syncFolderToDisk, asking keepGoing (on the caller's thread) while the disk
// works. Once it says no, the caller goes on at once and may close and remove the file; the sync
// itself cannot be cut short, so it ends by itself on a thread of its own, holding a descriptor of
// its own. An empty keepGoing: plain waiting.
StoppableSync syncFileDataUnlessStopped(int fd, const std::string& path, const std::function<bool()>& keepGoing);
StoppableSync syncFolderUnlessStopped(const std::string& folder, const std::function<bool()>& keepGoing);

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
