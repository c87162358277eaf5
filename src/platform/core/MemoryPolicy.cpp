#include "platform/core/MemoryPolicy.h"

#include <malloc.h>

#include <limits>

namespace cr {

void keepFreedMemory() {
#ifdef M_TRIM_THRESHOLD
    // The top of the heap is never handed back.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

}  // namespace cr
