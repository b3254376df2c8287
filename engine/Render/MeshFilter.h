#pragma once
#include <memory>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Render/Mesh.h"

namespace orrin {

// Holds the mesh its node's MeshRenderer draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    static void Describe(TypeBuilder<MeshFilter>& b);
    const char* TypeName() const override { return "MeshFilter"; }
};

}  // namespace orrin
