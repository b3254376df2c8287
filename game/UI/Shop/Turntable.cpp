/*
 * Multiplies a small turn about the Y axis onto the node's rotation at each update; 30 degrees per
 * second over 1/60 s is 0.5 degrees.
 */
#include "UI/Shop/Turntable.h"

#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

void Turntable::Describe(TypeBuilder<Turntable>& b) {
    b.Field("degreesPerSecond", &Turntable::degreesPerSecond);
}

void Turntable::OnUpdate() {
    Node* node = GetNode();
    const float step = degreesPerSecond * Time::unscaledDeltaTime;
    node->SetLocalRotation(Math::AngleAxis(step, Vec3(0, 1, 0)) * node->LocalRotation());
}
