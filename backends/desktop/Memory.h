// How the process hands out memory: set once by each platform as it starts,
// because it is the process's setting, not any one object's.
#pragma once

namespace backend {

// Decoded images are megabytes each, made on one thread and released on
// another a few screens later. Given mappings of their own (glibc would
// otherwise raise its threshold after the first one is freed and carve them
// out of its heaps), they go back to the system whole when released, and
// the heaps do not grow from case to case. Only blocks of a megabyte and
// more: a software graphics driver makes and frees blocks of a few hundred
// kilobytes every frame (its vertex uploads), which would otherwise be
// mapped and faulted in afresh each time (a tenth of a frame of sprites).
// The heap also keeps what is free at its top up to a bound, for the same
// blocks: fixing the first threshold fixes glibc's trim threshold too, at a
// size those blocks went back to the system under every frame.
void mapLargeBlocksApart();

} // namespace backend
