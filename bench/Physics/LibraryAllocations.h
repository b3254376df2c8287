#pragma once

// Bullet, Recast and Detour allocate through hooks of their own; once this
// has run, their allocations join the process's count (AllocationCount()).
void CountLibraryAllocations();
