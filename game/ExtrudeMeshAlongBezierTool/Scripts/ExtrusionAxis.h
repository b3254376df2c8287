#pragma once
#include <cstdint>

// The axis of the template mesh that is laid along the path.
enum class ExtrusionAxis : int32_t {
    Z = 0,
    X = 1,
};
