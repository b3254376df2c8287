#pragma once

namespace orrin {
class TypeRegistry;
}

// The water stream, its nozzle, fires and the stream's cross-section outline.
void RegisterWaterTypes(orrin::TypeRegistry& registry);
