#pragma once

namespace orrin {
class TypeRegistry;
}

// The side features: the chest room and keys, the daily missions, the
// leaderboard and the rating prompt.
void RegisterSideFeatureTypes(orrin::TypeRegistry& registry);
