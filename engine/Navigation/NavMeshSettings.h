#pragma once
#include <cstdint>

namespace orrin {

// How a navigation mesh is baked: the agent it is made for and the voxel grid.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float minRegionArea = 8.0f;  // square cells; smaller islands are dropped
    float mergeRegionArea = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights
};

}  // namespace orrin
