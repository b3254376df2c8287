/*
 * Replaces the global operator new and delete with malloc and free and keeps one atomic count of
 * allocations, library hooks included once installed; frees are never subtracted, so a caller
 * compares two readings.
 */
#include "AllocationCount.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};

void* Counted(size_t n) {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* CountedRecast(size_t n, rcAllocHint) {
    return Counted(n);
}
void* CountedDetour(size_t n, dtAllocHint) {
    return Counted(n);
}
}  // namespace

long AllocationCount() {
    return g_allocations.load();
}

void CountLibraryAllocations() {
    btAlignedAllocSetCustom(Counted, std::free);
    rcAllocSetCustom(CountedRecast, std::free);
    dtAllocSetCustom(CountedDetour, std::free);
}

void* operator new(std::size_t n) {
    ++g_allocations;
    // Zero bytes become one, because malloc(0) may return null and would look like a failure.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
