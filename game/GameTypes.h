#pragma once

namespace orrin {
class TypeRegistry;
}

// Registers every engine module's and the game's component types, so scene
// files can name them. Called once at start-up (the executable, game tests).
void RegisterAllTypes(orrin::TypeRegistry& registry);
