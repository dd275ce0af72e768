/*
 * Gives cv::Mat buffers anonymous private mmap pages, which the system hands out zeroed, and
 * returns them through munmap. Memory supplied by the caller is only wrapped and is left alone on
 * release.
 */
#include "annotation/layers/ZeroPageAllocator.h"

#include <sys/mman.h>

namespace {

class ZeroPageAllocator : public cv::MatAllocator {
 public:
  cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag,
                         cv::UMatUsageFlags) const override {
    size_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i) {
      // Works from the innermost dimension outwards: 1080 rows of 1920 four-byte pixels give steps
      // 4 and 7680 and a total of 8294400.
      if (step) {
        if (data && step[i] != cv::Mat::AUTO_STEP) total = step[i];
        else step[i] = total;
      }
      total *= static_cast<size_t>(sizes[i]);
    }
    auto* u = new cv::UMatData(this);
    u->size = total;
    if (data) {
      u->data = u->origdata = static_cast<uchar*>(data);
      u->flags |= cv::UMatData::USER_ALLOCATED;
      return u;
    }
    // mmap refuses a length of 0, so an empty image gets a null pointer, which deallocate skips.
    void* pages = total ? mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : nullptr;
    if (pages == MAP_FAILED) {
      delete u;
      CV_Error(cv::Error::StsNoMem, "no memory for an image layer");
    }
    u->data = u->origdata = static_cast<uchar*>(pages);
    return u;
  }

  bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

  void deallocate(cv::UMatData* u) const override {
    if (!u) return;
    if (!(u->flags & cv::UMatData::USER_ALLOCATED) && u->origdata) munmap(u->origdata, u->size);
    delete u;
  }
};

}  // namespace

cv::MatAllocator* zeroPageAllocator() {
  static ZeroPageAllocator allocator;
  return &allocator;
}
