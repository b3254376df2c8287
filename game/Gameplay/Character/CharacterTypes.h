#pragma once

namespace orrin {
class TypeRegistry;
}

// The colleague firefighter, the trapped people and the ambulance, the fever
// meter and the scene dressing.
void RegisterCharacterTypes(orrin::TypeRegistry& registry);
