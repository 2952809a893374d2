#include "memorypolicy.h"

#include <cstdlib> // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kiv::platform {

void returnLargeBuffersToTheSystem()
{
#if defined(__GLIBC__)
    // Setting the threshold keeps it where it is: buffers of 256 KiB and more are mapped apart and
    // unmapped when freed, whatever was freed before.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace kiv::platform
