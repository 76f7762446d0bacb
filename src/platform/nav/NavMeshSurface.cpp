// Binds the navigation settings for scene data.
#include "NavMeshSurface.h"

namespace vt {

// Makes a level's navigation settings reachable by name from scene data. The component exposes a
// single record, and the record's own binding below lists the individual values.
VT_COMPONENT(NavMeshSurface) {
    t.field("settings", &NavMeshSurface::settings);
}

// Values are bound as they are, without range checks; NavMeshBuilder corrects them before use. A
// new setting needs an entry here too.
VT_RECORD_FIELDS(NavSettings) {
    r.field("cellSize", &NavSettings::cellSize)
        .field("cellHeight", &NavSettings::cellHeight)
        .field("agentRadius", &NavSettings::agentRadius)
        .field("agentHeight", &NavSettings::agentHeight)
        .field("agentMaxClimb", &NavSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavSettings::agentMaxSlope)
        .field("regionMinSize", &NavSettings::regionMinSize)
        .field("regionMergeSize", &NavSettings::regionMergeSize)
        .field("edgeMaxLength", &NavSettings::edgeMaxLength)
        .field("edgeMaxError", &NavSettings::edgeMaxError)
        .field("detailSampleDistance", &NavSettings::detailSampleDistance)
        .field("detailSampleMaxError", &NavSettings::detailSampleMaxError)
        .field("tileSize", &NavSettings::tileSize);
}

} // namespace vt
