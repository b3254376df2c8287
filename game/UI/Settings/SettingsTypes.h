#pragma once

namespace orrin {
class TypeRegistry;
}

// The settings screen's components.
void RegisterSettingsTypes(orrin::TypeRegistry& registry);
