#include "workspace/browser/OutputThumbnails.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/MainThread.h"

namespace {

// How long going away waits for a thumbnail being made, as for the other work the disk may hold.
constexpr auto kEndWait = std::chrono::seconds(2);

}  // namespace

// The waiting requests and the way back to the receiver. Shared with the queued tasks, which
// may outlive their OutputThumbnails: once it has gone (alive false, main thread only),
// their results are dropped on arrival.
struct OutputThumbnails::Pending {
  std::mutex mutex;
  std::vector<Request> requests;  // guarded by mutex; newest last
  bool alive = true;
  Delivery deliver;
  int* outstanding = nullptr;
};

OutputThumbnails::OutputThumbnails(Delivery deliver) : pending_(std::make_shared<Pending>()) {
  pending_->deliver = std::move(deliver);
  pending_->outstanding = &outstanding_;
}

OutputThumbnails::~OutputThumbnails() {
  pending_->alive = false;
  // A picture on a slow disk (a stick, a share) can hold its decoding for long: that task holds
  // what it uses, and the end of the process counts it.
  queue_.stopWithin(kEndWait);
}

void OutputThumbnails::request(int generation, int row, std::string path, platform::ThumbnailKind kind, QSize size) {
  {
    std::lock_guard lock(pending_->mutex);
    pending_->requests.push_back({generation, row, std::move(path), kind, size});
  }
  ++outstanding_;
  // One task per request; each takes whichever request is newest when it runs.
  queue_.async([pending = pending_] {
    std::optional<Request> next;
    {
      std::lock_guard lock(pending->mutex);
      if (pending->requests.empty()) return;
      next = std::move(pending->requests.back());
      pending->requests.pop_back();
    }
    QImage image = platform::makeThumbnail(next->path, next->kind, next->size);
    platform::runOnMainLater([pending, generation = next->generation, row = next->row, image = std::move(image)] {
      if (!pending->alive) return;
      --*pending->outstanding;
      if (pending->deliver) pending->deliver(generation, row, image);
    });
  });
}

void OutputThumbnails::cancelPending() {
  std::lock_guard lock(pending_->mutex);
  outstanding_ -= static_cast<int>(pending_->requests.size());
  pending_->requests.clear();
}
