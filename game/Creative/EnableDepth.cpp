/*
 * Sets the depth mode on the first enable only; applied_ is set before the lookup, so a missing
 * camera is not retried.
 */
#include "Creative/EnableDepth.h"

#include "Core/Log.h"
#include "Core/Node.h"

using namespace orrin;

void EnableDepth::OnEnable() {
    if (applied_) return;
    applied_ = true;
    cam = GetNode()->GetComponent<Camera>();
    if (Camera* c = cam.Get())
        c->depthTextureMode = DepthTextureMode::Depth;
    else
        Log::Warning("EnableDepth on '" + NodeName() + "' has no Camera", this);
}
