#pragma once
#include <string>

#include "Core/TypeRegistry.h"
#include "JsonForm.h"

namespace orrin {
class Component;
class Node;
}  // namespace orrin

namespace editor {

// The inspector reads and writes a component's fields only through the
// type registry: the same readers and writers the scene files use.

// The field's value as the scene file writes it; references relative to `root`.
Json ReadField(const orrin::Component& c, const orrin::FieldInfo& field, const orrin::Node* root);

// Gives the component the field value `value` (scene-file JSON). References
// resolve below `root`. On a fault the component keeps what it had and
// `error` says why; false.
bool WriteField(orrin::Component& c, const orrin::FieldInfo& field, const Json& value, orrin::Node* root,
                std::string& error);

// The value an inspector widget sends back, kept in the form the file had:

// A colour as "#RRGGBB" / "#RRGGBBAA" when the previous value was written so,
// else an array of as many channels as before (4 by default).
Json ColourValue(const orrin::Color& c, const Json* previous);
// A rotation as Euler degrees [x, y, z], rounded to 1e-4.
Json RotationValue(const orrin::Vec3& degrees, const Json* previous);
// A layer mask with `layer` switched on or off: a list of layer numbers
// stays a list, anything else is the integer mask.
Json LayersValue(const Json* previous, int layer, bool on);
// The layers a mask value names (integer or list; nothing for other values).
int32_t LayerBits(const Json& value);

}  // namespace editor
