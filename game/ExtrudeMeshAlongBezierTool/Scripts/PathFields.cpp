/*
 * Converts paths and path editor settings between their objects and scene file JSON. Both readers
 * fill a local value and hand it over once everything has passed, so a failed read leaves the
 * caller's value as it was. On failure the error pointer is built from the inside out: each level
 * puts its own key or index in front of what the inner reader left. The writers use the same keys
 * that the readers look up.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/PathFields.h"

#include <cmath>
#include <string>

namespace orrin {

bool FieldTraits<std::shared_ptr<Bezier>>::Read(const Json& j, std::shared_ptr<Bezier>& v,
                                               FieldReadContext& ctx) {
    // Null is a valid value meaning no path, so it clears the target and succeeds; callers that
    // need a path must test the pointer as well.
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_object() || !j.contains("points") || !j["points"].is_array())
        return detail::Fail(ctx, "expected {\"points\": [[x, y, z], ...]}");
    const Json& list = j["points"];
    std::vector<Vec3> read(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (!FieldTraits<Vec3>::Read(list[i], read[i], ctx)) {
            // If the inner reader left "/1" for the third point, this makes it "/points/2/1".
            ctx.errorPointer = "/points/" + std::to_string(i) + ctx.errorPointer;
            return false;
        }
        // One NaN or infinite coordinate would spread into the lengths and frames computed from
        // the curve, so it is refused here, with the index of the point.
        if (!std::isfinite(read[i].x) || !std::isfinite(read[i].y) || !std::isfinite(read[i].z)) {
            ctx.errorPointer = "/points/" + std::to_string(i) + ctx.errorPointer;
            return detail::Fail(ctx, "a path point is not a finite position");
        }
    }
    // Segments share their anchors: 4 points make one, every 3 more add one.
    if (read.size() < 4 || (read.size() - 1) % 3 != 0) {
        ctx.errorPointer = "/points" + ctx.errorPointer;
        return detail::Fail(ctx, "a path needs 3k + 1 points for k segments (at least 4), not " +
                                     std::to_string(read.size()));
    }
    // A successful read installs a new curve object rather than editing the old one, so other
    // holders of the previous curve keep it unchanged.
    auto path = std::make_shared<Bezier>();
    path->points = std::move(read);
    v = std::move(path);
    return true;
}

Json FieldTraits<std::shared_ptr<Bezier>>::Write(const std::shared_ptr<Bezier>& v, FieldWriteContext& ctx) {
    // Writes null for a missing path, which Read turns back into an empty pointer.
    if (!v) return nullptr;
    Json out = Json::object();
    out["points"] = FieldTraits<std::vector<Vec3>>::Write(v->points, ctx);
    return out;
}

namespace {

// Reads one optional key. A missing key counts as success and leaves value alone, which is how the
// defaults survive; a key that is present but malformed fails.
template <class T>
bool ReadKey(const Json& j, const char* key, T& value, FieldReadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (FieldTraits<T>::Read(*it, value, ctx)) return true;
    ctx.errorPointer = std::string("/") + key + ctx.errorPointer;
    return false;
}

}  // namespace

bool FieldTraits<PathObjectEditorData>::Read(const Json& j, PathObjectEditorData& v, FieldReadContext& ctx) {
    if (!j.is_object()) return detail::Fail(ctx, "expected an object of editor settings");
    // Starts from the default settings, so keys absent from the JSON keep those defaults rather
    // than the values v held before.
    PathObjectEditorData read;
    if (auto it = j.find("foldOutSegmentDataInInspector"); it != j.end()) {
        if (!it->is_array()) {
            ctx.errorPointer = "/foldOutSegmentDataInInspector" + ctx.errorPointer;
            return detail::Fail(ctx, "expected an array of true or false");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            bool b = false;
            if (!FieldTraits<bool>::Read((*it)[i], b, ctx)) {
                ctx.errorPointer = "/foldOutSegmentDataInInspector/" + std::to_string(i) + ctx.errorPointer;
                return false;
            }
            read.foldOutSegmentDataInInspector.push_back(b);
        }
    }
    // The chain stops at the first key that fails, so the error and its pointer describe that one
    // key.
    if (!ReadKey(j, "extrusionAxisArray", read.extrusionAxisArray, ctx) ||
        !ReadKey(j, "extrudeAlongAxisComboBoxSelectionIndex", read.extrudeAlongAxisComboBoxSelectionIndex, ctx) ||
        !ReadKey(j, "ExtrudeAlongAxisCB", read.ExtrudeAlongAxisCB, ctx) ||
        !ReadKey(j, "displaySegmentNumbers", read.displaySegmentNumbers, ctx) ||
        !ReadKey(j, "updateMeshContinuously", read.updateMeshContinuously, ctx) ||
        !ReadKey(j, "drawNormals", read.drawNormals, ctx) || !ReadKey(j, "drawTangents", read.drawTangents, ctx) ||
        !ReadKey(j, "drawBinormals", read.drawBinormals, ctx) ||
        !ReadKey(j, "straightenSegmentIndex", read.straightenSegmentIndex, ctx))
        return false;
    v = std::move(read);
    return true;
}

// Every setting is written, including those still at their defaults.
Json FieldTraits<PathObjectEditorData>::Write(const PathObjectEditorData& v, FieldWriteContext& ctx) {
    Json out = Json::object();
    Json folds = Json::array();
    for (bool b : v.foldOutSegmentDataInInspector) folds.push_back(b);
    out["foldOutSegmentDataInInspector"] = std::move(folds);
    out["extrusionAxisArray"] = FieldTraits<std::vector<std::string>>::Write(v.extrusionAxisArray, ctx);
    out["extrudeAlongAxisComboBoxSelectionIndex"] = v.extrudeAlongAxisComboBoxSelectionIndex;
    out["ExtrudeAlongAxisCB"] = v.ExtrudeAlongAxisCB;
    out["displaySegmentNumbers"] = v.displaySegmentNumbers;
    out["updateMeshContinuously"] = v.updateMeshContinuously;
    out["drawNormals"] = v.drawNormals;
    out["drawTangents"] = v.drawTangents;
    out["drawBinormals"] = v.drawBinormals;
    out["straightenSegmentIndex"] = v.straightenSegmentIndex;
    return out;
}

}  // namespace orrin
