#pragma once

namespace orrin {
class TypeRegistry;
}

// The HUD's counters, caption, hint and level-state listener.
void RegisterGlobalCoinTypes(orrin::TypeRegistry& registry);
