#pragma once
#include <map>
#include <string>
#include <string_view>

#include "Core/TypeRegistry.h"

namespace editor {

using Json = orrin::Json;

// The text a number had in the file, by JSON pointer, where it differs from
// the form the writer would give it ("1.50", "1E3"). Saving keeps that text
// while the value is still the one it spells.
using NumberForms = std::map<std::string, std::string>;

// Reads a scene or template file. On a fault `error` says where ("line 4,
// column 2: ...") and false is returned.
bool ParseDocument(std::string_view text, Json& out, NumberForms& forms, std::string& error);

// Writes a document the way the content scripts do: one space of indent per
// level, ", " nowhere (items end a line), ": " after keys, non-ASCII text as
// it is, floats in their shortest form that reads back the same ("0.1",
// "1e-05", "3.0"). Numbers listed in `forms` keep their text while the value
// they spell is still the document's.
std::string WriteDocument(const Json& doc, const NumberForms* forms = nullptr);

// A double in the scripts' form.
std::string FloatText(double value);

// The JSON pointer token for an object key ("~" and "/" escaped).
std::string PointerToken(std::string_view key);

}  // namespace editor
