/*
 * Passes the engine's limits to glibc's malloc; where a macro is not defined, that setting is left
 * alone.
 */
#include "backends/desktop/Memory.h"

#include "engine/Limits.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace backend {

void mapLargeBlocksApart() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, engine::kLeastOwnMappingBytes);
#endif
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, engine::kMostHeapTopKeptBytes);
#endif
}

} // namespace backend
