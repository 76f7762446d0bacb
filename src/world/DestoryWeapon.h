// A thrown arrow or throwing star: pushed forward with a constant force until it strikes something, an
// arrow's own camera shown for its first second, and removed after a fixed lifetime.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

class DestoryWeapon : public vt::Component {
public:
    float DestroyTime = 10;
    float releaseTime = 0.2f;

private:
    bool isReleased = false;
    bool isCollide = false;

public:
    bool isSurriken = false;

private:
    vt::Vec3 moveDirection;
    vt::WaitForSeconds camDelay{1};

public:
    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const vt::Collision& collision) override;

    bool released() const { return isReleased; }
    bool collided() const { return isCollide; }

    vt::Routine release();
    vt::Routine innerCamera();
    vt::Routine lifetime();
};
