/*
 * On creation, ties the first rope found to this node.
 */
#include "Gameplay/Scripts/Hydrant.h"

#include "Core/World.h"
#include "Kits/Rope.h"

void Hydrant::OnCreate() {
    if (orrin::Rope* hose = orrin::FindFirstObjectOf<orrin::Rope>()) hose->anchor = GetNode();
}
