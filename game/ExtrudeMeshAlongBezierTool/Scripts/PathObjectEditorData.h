#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the path editor remembers between sessions: which segment panels are
// open, the axis choice, the guide lines to draw.
class PathObjectEditorData {
public:
    std::vector<bool> foldOutSegmentDataInInspector;
    std::vector<std::string> extrusionAxisArray{"Z", "X"};
    int32_t extrudeAlongAxisComboBoxSelectionIndex = 0;
    int32_t ExtrudeAlongAxisCB = 0;
    bool displaySegmentNumbers = true;
    bool updateMeshContinuously = false;
    bool drawNormals = false;
    bool drawTangents = false;
    bool drawBinormals = false;
    int32_t straightenSegmentIndex = 0;

    // Every segment's panel starts folded.
    explicit PathObjectEditorData(int32_t numSegments = 0);

    // Fold-out state of segment i. Asking for the entry just past the end
    // (a segment added since) appends a folded one first.
    bool Get(int32_t i);
    // Sets entry i, or appends when i is just past the end.
    void Set(int32_t i, bool value);
};
