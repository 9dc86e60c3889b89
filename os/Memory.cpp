#include "os/Memory.h"

#include <malloc.h>

namespace os {

void KeepFreedMemoryForReuse() {
    // Blocks up to this size come from the heap, whose freed space is reused, rather than
    // from a mapping of their own, unmapped when freed (this is the most the allocator takes).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // The heap's free top is kept, not returned, up to this size.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

}  // namespace os
