#pragma once
// A disk misbehaving while the object lives, through the program's own hooks: reads that fail at
// a byte, syncs that fail, syncs that take as long as the test wants (a slow USB stick).
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

// Every read of the file that takes in `byte` fails with the error.
class FailingRead {
 public:
  FailingRead(const std::string& path, std::uint64_t byte, int error = EIO);
  ~FailingRead();
  FailingRead(const FailingRead&) = delete;
  FailingRead& operator=(const FailingRead&) = delete;
};

// Every sync of a path that `which` picks (a file or a folder) fails with the error.
class FailingSync {
 public:
  explicit FailingSync(std::function<bool(const std::string& path)> which, int error = EIO);
  ~FailingSync();
  FailingSync(const FailingSync&) = delete;
  FailingSync& operator=(const FailingSync&) = delete;
};

// Calls of the disk that a test holds, as a slow disk holds them, on the thread that makes them:
// each waits until released, the object goes, or a minute has passed (so that a program that
// wrongly waits for the disk fails its test instead of hanging it).
class HeldDiskCalls {
 public:
  virtual ~HeldDiskCalls();
  HeldDiskCalls(const HeldDiskCalls&) = delete;
  HeldDiskCalls& operator=(const HeldDiskCalls&) = delete;

  // Waits until a call is being held; false when none came within the limit.
  bool waitUntilHeld(std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Whether a call is being held at this moment, on any thread.
  bool holding() const;
  // Lets every held call and every later one through.
  void release();

  struct State;

 protected:
  HeldDiskCalls();
  // Holds the calling thread as told above; 0, the call then going through.
  static int hold(State& state);
  std::shared_ptr<State> state_;
};

// Each sync of a path that `which` picks (a file or a folder) is held.
class HeldSync : public HeldDiskCalls {
 public:
  explicit HeldSync(std::function<bool(const std::string& path)> which);
  ~HeldSync() override;
};

// Each write of a file that `which` picks, through the program's own writes that a slow stick
// can hold (a copy into an output folder), is held.
class HeldWrite : public HeldDiskCalls {
 public:
  explicit HeldWrite(std::function<bool(const std::string& path)> which);
  ~HeldWrite() override;
};

// Each read of the file at path is held.
class HeldRead : public HeldDiskCalls {
 public:
  explicit HeldRead(const std::string& path);
  ~HeldRead() override;
};

// A file system refusing renames that never replace and hard links, each with its errno (0: the
// file system's own answer).
struct RenameRefusal {
  const char* fileSystem;
  int rename;
  int link;
};
void PrintTo(const RenameRefusal& refusal, std::ostream* out);

// How file systems that offer neither refuse them: FUSE exFAT and NTFS sticks, SMB shares.
std::vector<RenameRefusal> fileSystemsOfferingNeither();

// The refusal holds while the object lives.
class RefusedRenames {
 public:
  explicit RefusedRenames(const RenameRefusal& refusal);
  ~RefusedRenames();
  RefusedRenames(const RefusedRenames&) = delete;
  RefusedRenames& operator=(const RefusedRenames&) = delete;
};

// While the object lives, where the file system offers neither, `act` runs with the name in the
// gap between the name found free and the file renamed onto it, as another program acting then;
// its errno fails the rename (0: none).
class NameGap {
 public:
  explicit NameGap(std::function<int(const std::string& name)> act);
  ~NameGap();
  NameGap(const NameGap&) = delete;
  NameGap& operator=(const NameGap&) = delete;
};

// While the object lives, where the file system offers neither, the first `failing` looks at a
// reserved name (0: every one) fail with the error, as a share that does not answer fails them.
class FailingReservationLooks {
 public:
  explicit FailingReservationLooks(int error, int failing = 0);
  ~FailingReservationLooks();
  FailingReservationLooks(const FailingReservationLooks&) = delete;
  FailingReservationLooks& operator=(const FailingReservationLooks&) = delete;
};

// Whether the path starts with the folder's path and a slash.
bool isInFolder(const std::string& path, const std::string& folder);
