#pragma once

// Every allocation of the process is counted: operator new, and Bullet,
// Recast and Detour once CountLibraryAllocations() has run.
long AllocationCount();
void CountLibraryAllocations();
