// A scene's own navigation settings: one object carrying this overrides the defaults for its level.
#pragma once

#include "NavSettings.h"

namespace vt {

class NavMeshSurface : public Component {
public:
    NavSettings settings;
};

} // namespace vt
