#pragma once

namespace orrin {
class TypeRegistry;
}

// The progression screens and catalogues: upgrades, skins and arenas, the
// shop, the reward screens, the level bar and the skin capture tool.
void RegisterProgressionTypes(orrin::TypeRegistry& registry);
