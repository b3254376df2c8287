/*
 * Finds a value's identifier in the type registry, falling back to its decimal number when the
 * type or value is not registered.
 */
#include "Manager/StateManager/EnumValue.h"

#include "Core/TypeRegistry.h"

std::string EnumValue::Name() const {
    if (const auto* info = orrin::TypeRegistry::Global().FindEnum(type))
        for (const auto& [name, v] : info->values)
            if (v == value) return name;
    return std::to_string(value);
}
