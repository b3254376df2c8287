#pragma once

// How many heap allocations this process has made so far, on any thread.
// Linking ff_allocation_count replaces the global allocation functions with
// counting ones; they live in their own file, so no caller sees (and pairs
// or drops) their bodies. A benchmark reads the count before and after its
// loop and reports the difference per frame.
long AllocationCount();
// For libraries that allocate through hooks of their own (Bullet, Recast,
// Detour): counts one allocation.
void NoteAllocation();

// Allocations per iteration since `before`, an AllocationCount() reading.
inline double AllocationsPer(long before, long iterations) {
    return static_cast<double>(AllocationCount() - before) /
           static_cast<double>(iterations > 0 ? iterations : 1);
}
