// Something that moves through the level by other means (the hero): the navigation system never moves it,
// but agents steer around it and are kept out of it as they are out of each other.
#pragma once

#include "platform/core/Object.h"

namespace vt {

class NavMeshSystem;

class NavMeshObstacle : public Component {
public:
    // The circle agents keep out of, and its height above the object's origin.
    float radius = 0.5f;
    float height = 2;

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    // Where it stood last frame, for the velocity agents anticipate.
    Vec3 last_;
};

} // namespace vt
