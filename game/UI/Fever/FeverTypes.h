#pragma once

namespace orrin {
class TypeRegistry;
}

// The fever meter and what feeds it. Kept apart from the scene-dressing
// types: the UI's Image and the renderer's Image cannot meet in one file.
void RegisterFeverTypes(orrin::TypeRegistry& registry);
