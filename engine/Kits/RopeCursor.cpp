/*
 * Passes a new length to the Rope on the same node, which adds or drops points at cursorMu.
 */
#include "Kits/RopeCursor.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Kits/Rope.h"

namespace orrin {

// Looked up on each call, so no pointer to the Rope is kept.
Rope* RopeCursor::GetRope() const {
    return GetNode() ? GetNode()->GetComponent<Rope>() : nullptr;
}

void RopeCursor::ChangeLength(float newLength) {
    Rope* rope = GetRope();
    if (!rope) {
        Log::Warning("RopeCursor on '" + NodeName() + "': no Rope on its node", this);
        return;
    }
    rope->SetRestLength(newLength, cursorMu);
}

void RopeCursor::Describe(TypeBuilder<RopeCursor>& b) {
    b.Field("cursorMu", &RopeCursor::cursorMu);
}

}  // namespace orrin
