/*
 * Installs callbacks in the platform's disk hooks when an object is constructed and hands the
 * hooks an empty callback, or zeros, when it is destroyed. A callback answers with an errno to
 * make the call fail or 0 to let it go on; the held variants block inside the callback before they
 * answer 0. An earlier callback is not put back, so objects using the same hook should not
 * overlap.
 */
#include "support/DiskFaults.h"

#include <atomic>

#include "platform/foundation/DiskRead.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/DiskWrite.h"
#include "platform/foundation/FileManager.h"

FailingRead::FailingRead(const std::string& path, std::uint64_t byte, int error) {
  platform::failDiskReads([path, byte, error](const std::string& read, std::uint64_t offset, std::size_t bytes) {
    // The range is half open: for byte 100, a read of 8 bytes at 96 fails, while one at 92 ends at
    // 99 and goes through.
    return read == path && offset <= byte && byte < offset + bytes ? error : 0;
  });
}

FailingRead::~FailingRead() { platform::failDiskReads({}); }

FailingSync::FailingSync(std::function<bool(const std::string& path)> which, int error) {
  platform::failDiskSyncs([which = std::move(which), error](const std::string& path) { return which(path) ? error : 0; });
}

FailingSync::~FailingSync() { platform::failDiskSyncs({}); }

// Kept apart from the object because the callbacks hold it too: a thread may still be leaving
// hold() after the object is gone.
struct HeldDiskCalls::State {
  std::mutex mutex;
  std::condition_variable changed;
  int holding = 0;        // guarded by mutex
  bool released = false;  // guarded by mutex
};

HeldDiskCalls::HeldDiskCalls() : state_(std::make_shared<State>()) {}

HeldDiskCalls::~HeldDiskCalls() { release(); }

int HeldDiskCalls::hold(State& state) {
  std::unique_lock lock(state.mutex);
  ++state.holding;
  // Wakes waitUntilHeld(), which waits on the same condition variable as the held threads; hence
  // notify_all, as notify_one might wake the wrong one.
  state.changed.notify_all();
  // The wait gives up the mutex, so several calls can be held at once. After release() it returns
  // immediately, and a timeout also ends in 0.
  state.changed.wait_for(lock, std::chrono::minutes(1), [&] { return state.released; });
  --state.holding;
  return 0;
}

bool HeldDiskCalls::waitUntilHeld(std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  // Looks at the calls held now, not at past ones: a call that came and was let go does not count.
  return state_->changed.wait_for(lock, limit, [&] { return state_->holding > 0; });
}

bool HeldDiskCalls::holding() const {
  std::lock_guard lock(state_->mutex);
  return state_->holding > 0;
}

void HeldDiskCalls::release() {
  {
    // Set under the mutex, so that a thread between testing the flag and going to sleep cannot
    // miss the wakeup.
    std::lock_guard lock(state_->mutex);
    state_->released = true;
  }
  state_->changed.notify_all();
}

HeldSync::HeldSync(std::function<bool(const std::string& path)> which) {
  platform::failDiskSyncs([state = state_, which = std::move(which)](const std::string& path) {
    return which(path) ? hold(*state) : 0;
  });
}

HeldSync::~HeldSync() {
  // Held threads are let go before the hook is cleared; the release() in the base destructor then
  // changes nothing.
  release();
  platform::failDiskSyncs({});
}

HeldWrite::HeldWrite(std::function<bool(const std::string& path)> which) {
  platform::failDiskWrites([state = state_, which = std::move(which)](const std::string& path, std::size_t) {
    return which(path) ? hold(*state) : 0;
  });
}

HeldWrite::~HeldWrite() {
  release();
  platform::failDiskWrites({});
}

HeldRead::HeldRead(const std::string& path) {
  platform::failDiskReads([state = state_, path](const std::string& read, std::uint64_t, std::size_t) {
    return read == path ? hold(*state) : 0;
  });
}

HeldRead::~HeldRead() {
  release();
  platform::failDiskReads({});
}

void PrintTo(const RenameRefusal& refusal, std::ostream* out) { *out << refusal.fileSystem; }

std::vector<RenameRefusal> fileSystemsOfferingNeither() {
  return {{"FuseExfat", EINVAL, EPERM},
          {"NotImplemented", ENOSYS, ENOSYS},
          {"NotSupported", EOPNOTSUPP, EOPNOTSUPP},
          {"Invalid", EINVAL, EINVAL}};
}

RefusedRenames::RefusedRenames(const RenameRefusal& refusal) {
  platform::refuseRenamesWithoutReplacing(refusal.rename, refusal.link);
}

RefusedRenames::~RefusedRenames() { platform::refuseRenamesWithoutReplacing(0, 0); }

NameGap::NameGap(std::function<int(const std::string& name)> act) { platform::watchReservedNames(std::move(act)); }

NameGap::~NameGap() { platform::watchReservedNames({}); }

FailingReservationLooks::FailingReservationLooks(int error, int failing) {
  platform::failLooksAtReservedNames([error, failing, failed = std::make_shared<std::atomic<int>>(0)](const std::string&) {
    // With failing = 2, the counter gives 0 and 1, which fail, then 2, which goes through. It is
    // shared so that copies of the callback count together, and atomic so that threads can.
    return failing == 0 || failed->fetch_add(1) < failing ? error : 0;
  });
}

FailingReservationLooks::~FailingReservationLooks() { platform::failLooksAtReservedNames({}); }

// The added slash keeps "/a/bc" out of "/a/b"; the folder's own path is not inside it either.
bool isInFolder(const std::string& path, const std::string& folder) { return path.starts_with(folder + "/"); }
