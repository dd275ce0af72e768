#include "platform/foundation/Allocator.h"

#include <malloc.h>

namespace platform {

namespace {

// Frames, photos and the recorder's pictures are a few MiB each (8 MiB at 1920 x 1080 BGRA).
constexpr int kMapOwnPagesFrom = 1 << 20;
// The program runs some thirty threads (queues, device and writer threads, photo callbacks).
constexpr int kArenas = 4;

}  // namespace

void giveLargeBlocksBackWhenFreed() {
  // By default glibc raises its map threshold to the size of the largest mapped block freed
  // (up to 32 MiB); from then on frame-sized blocks are carved from the heap of the arena of
  // whichever thread asks, and a freed one stays there. With an arena per busy thread every
  // arena ends up keeping a few frames: resident memory climbs for minutes, then stays high.
  // A fixed threshold keeps every block of a MiB or more in pages of its own, unmapped when freed.
  mallopt(M_MMAP_THRESHOLD, kMapOwnPagesFrom);
  // Fewer arenas keep less freed small memory between them; the threads rarely allocate at once.
  mallopt(M_ARENA_MAX, kArenas);
}

}  // namespace platform
