#pragma once

namespace orrin {
class TypeRegistry;
}

// The level flow, the firefighter and the tank gauge.
void RegisterGameplayTypes(orrin::TypeRegistry& registry);
