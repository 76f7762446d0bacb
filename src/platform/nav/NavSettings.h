// How a level's walkable surface is measured: the voxel grid and the size of the agent it is carved for.
#pragma once

#include "platform/core/Registry.h"

namespace vt {

// Defaults suit a human-sized guard: 0.4 m wide, 1.8 m tall, stepping up 0.4 m, on slopes up to 45 degrees.
struct NavSettings {
    // Horizontal voxel size; half the agent radius keeps corridors between pillars accurate to 0.2 m.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;
    // Islands smaller than this side (in cells) are dropped; regions smaller than the merge side are joined.
    float regionMinSize = 8;
    float regionMergeSize = 20;
    // Outline simplification: longest edge in metres, largest deviation in cells.
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    // Height detail sampling, in cells and in cell heights.
    float detailSampleDistance = 6;
    float detailSampleMaxError = 1;
    // Side of one tile in cells; a tile is the unit the mesh is built and stored in.
    int tileSize = 64;
};

} // namespace vt

VT_RECORD(vt::NavSettings)
