#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class Rope;

// Changes the length of the Rope on its node at one place along it.
class RopeCursor : public Behaviour {
public:
    float cursorMu = 0.0f;  // 0 is the anchor end, 1 the attachment end

    const char* TypeName() const override { return "RopeCursor"; }
    // Sets the rope's rest length.
    void ChangeLength(float newLength);
    Rope* GetRope() const;

    static void Describe(TypeBuilder<RopeCursor>& b);
};

}  // namespace orrin
