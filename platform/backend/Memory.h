// How the process hands out memory: set once by each platform as it starts,
// because it is the process's setting, not any one object's.
#pragma once

namespace backend {

// Decoded images are megabytes each, made on one thread and released on
// another a few screens later. Given mappings of their own (glibc would
// otherwise raise its threshold after the first one is freed and carve them
// out of its heaps), they go back to the system whole when released, and
// the heaps do not grow from case to case.
void mapLargeBlocksApart();

} // namespace backend
