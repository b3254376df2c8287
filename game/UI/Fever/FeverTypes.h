#pragma once

namespace orrin {
class TypeRegistry;
}

// The fever meter and what feeds it.
void RegisterFeverTypes(orrin::TypeRegistry& registry);
