#include "camera/preview/PictureBuffers.h"

namespace {

// More are made only while the view still shows older ones.
constexpr std::size_t kKept = 3;

}  // namespace

cv::Mat& PictureBuffers::freeBuffer() {
  // The main thread drops its references when it releases a picture; the count is read with
  // the same atomic operation that changes it.
  for (cv::Mat& m : kept_)
    if (m.u == nullptr || CV_XADD(&m.u->refcount, 0) == 1) return m;
  if (kept_.size() >= kKept) kept_.erase(kept_.begin());
  kept_.emplace_back();
  return kept_.back();
}
