#include "platform/MemoryPolicy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void applyMemoryPolicy() {
#ifdef __GLIBC__
    // The software GL driver and the picture decoders each run threads, and glibc gives every
    // thread a heap of its own by default, which keeps tens of MiB resident that the game never
    // uses again. Two heaps are plenty for one main thread and short decoding bursts.
    mallopt(M_ARENA_MAX, 2);
    // Pictures and the driver's copies of them are blocks of up to several MiB. Left to itself,
    // glibc raises its mmap threshold past their size after the first one is freed, and from
    // then on they come from the heap, whose holes a scene switch cannot hand back (measured:
    // a third of the heap at the playthrough's peak). A fixed threshold keeps each in its own
    // mapping, returned to the system as soon as it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The heap's top is given back only when 4 MiB lie free there, not at glibc's 128 KiB: the
    // driver allocates and frees its per-frame blocks at the top, and at the lower threshold
    // every frame grew and shrank the heap, page faults and all (measured: about 14 times a
    // frame, a third of a millisecond). Evictions still hand back everything (malloc_trim).
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

}  // namespace platform
