#pragma once
#include <cstdint>

namespace orrin {

// What a back end keeps on the GPU for a mesh, a texture or a render target.
// The owning object holds it and drops it with itself; a back end frees its
// own names in the destructor (or queues them when its context is gone).
struct GpuResource {
    virtual ~GpuResource() = default;
    int backend = 0;        // id of the back end that made it; another back end replaces it
    uint64_t version = 0;   // version of the owner's data last uploaded
};

}  // namespace orrin
