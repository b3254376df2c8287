#pragma once

// How many times operator new ran in this process so far. The counting
// operator new lives in its own file, so no caller sees its body.
long AllocationCount();
