/*
 * Hides the picture on creation, then copies the pointer position to it on every update, hidden or
 * not, with z held at 0.
 */
#include "Creative/CustomCursor.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Input/InputSystem.h"

using namespace orrin;

void CustomCursor::OnCreate() {
    if (Node* c = customCursor.Get())
        c->SetActive(false);
    else
        Log::Warning("CustomCursor on '" + NodeName() + "' has no cursor picture", this);
}

void CustomCursor::OnUpdate() {
    Node* c = customCursor.Get();
    if (!c) return;
    const Vec2 p = InputSystem::Get().PointerPosition();
    c->SetPosition(Vec3(p.x, p.y, 0.0f));
}
