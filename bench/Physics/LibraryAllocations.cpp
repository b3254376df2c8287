/*
 * Routes the allocations of Bullet, Recast and Detour through malloc, noting each one in the
 * shared count and ignoring the Recast and Detour hints, with free to release the blocks.
 */
#include "LibraryAllocations.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>

#include <cstdlib>

#include "AllocationCount.h"

namespace {
void* Counted(size_t n) {
    NoteAllocation();
    return std::malloc(n ? n : 1);
}
void* CountedRecast(size_t n, rcAllocHint) {
    return Counted(n);
}
void* CountedDetour(size_t n, dtAllocHint) {
    return Counted(n);
}
}  // namespace

void CountLibraryAllocations() {
    btAlignedAllocSetCustom(Counted, std::free);
    rcAllocSetCustom(CountedRecast, std::free);
    dtAllocSetCustom(CountedDetour, std::free);
}
