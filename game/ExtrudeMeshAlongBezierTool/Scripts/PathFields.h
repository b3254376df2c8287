#pragma once
#include <memory>

#include "Core/TypeRegistry.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/Bezier.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObjectEditorData.h"

namespace orrin {

// A path in a scene file: {"points": [[x, y, z], ...]}, 3k + 1 points for k
// segments, world positions of the node's placement (see PathObject), or
// null for none.
template <>
struct FieldTraits<std::shared_ptr<Bezier>> {
    static bool Read(const Json& j, std::shared_ptr<Bezier>& v, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<Bezier>& v, FieldWriteContext& ctx);
};

// The editor settings as an object of their fields; missing ones keep their defaults.
template <>
struct FieldTraits<PathObjectEditorData> {
    static bool Read(const Json& j, PathObjectEditorData& v, FieldReadContext& ctx);
    static Json Write(const PathObjectEditorData& v, FieldWriteContext& ctx);
};

}  // namespace orrin
