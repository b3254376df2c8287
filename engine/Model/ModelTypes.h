/*
 * Declares the model type registration; a forward-declared TypeRegistry is enough here.
 */
#pragma once

namespace orrin {

class TypeRegistry;

void RegisterModelTypes(TypeRegistry& registry);

}  // namespace orrin
