#include "backends/desktop/Memory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace backend {

void mapLargeBlocksApart() {
#ifdef M_MMAP_THRESHOLD
    constexpr int kOwnMappingBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

} // namespace backend
