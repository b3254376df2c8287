/*
 * Keeps one fold flag per segment panel and lets the list grow one entry at a time. Get and Set
 * ask InReach first; it also accepts an index equal to the size, which they answer by appending.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObjectEditorData.h"

#include <algorithm>

#include "Core/Log.h"

// A negative count is raised to 0 first; cast to size_t, -1 would ask for an enormous list.
PathObjectEditorData::PathObjectEditorData(int32_t numSegments)
    : foldOutSegmentDataInInspector(static_cast<size_t>(std::max(numSegments, 0)), false) {}

namespace {

bool InReach(int32_t i, size_t size, const char* what) {
    if (i >= 0 && static_cast<size_t>(i) <= size) return true;
    orrin::Log::Warning(std::string("PathObjectEditorData: ") + what + " of segment panel " + std::to_string(i) +
                        ", but there are " + std::to_string(size) + "; nothing changed");
    return false;
}

}  // namespace

bool PathObjectEditorData::Get(int32_t i) {
    auto& list = foldOutSegmentDataInInspector;
    if (!InReach(i, list.size(), "read")) return false;
    if (static_cast<size_t>(i) == list.size()) list.push_back(false);
    return list[i];
}

void PathObjectEditorData::Set(int32_t i, bool value) {
    auto& list = foldOutSegmentDataInInspector;
    if (!InReach(i, list.size(), "write")) return;
    if (static_cast<size_t>(i) == list.size())
        list.push_back(value);
    else
        list[i] = value;
}
