#pragma once

namespace orrin::test {

// Heap allocations made on the calling thread between Start and Stop.
void StartCountingAllocations();
long StopCountingAllocations();

}  // namespace orrin::test
