/*
 * Looks up the main camera once, at creation, and copies its rotation on each update.
 */
#include "Manager/BillboardObject.h"

#include "Core/Node.h"
#include "Render/Camera.h"

void BillboardObject::OnCreate() {
    cam.Reset(orrin::Camera::Main());
}

void BillboardObject::OnUpdate() {
    if (orrin::Camera* c = cam.Get()) GetNode()->SetRotation(c->GetNode()->Rotation());
}
