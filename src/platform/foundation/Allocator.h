#pragma once

namespace platform {

// Sets the C library's allocator so that freed picture-sized blocks go back to the system
// instead of staying in the allocator for the life of the process. Call once, first thing in
// main, before any other thread starts.
void giveLargeBlocksBackWhenFreed();

}  // namespace platform
