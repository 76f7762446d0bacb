// A black overlay that fades out by a fixed step each frame, then goes.
#pragma once

#include "platform/core/Object.h"

namespace vt {
class Image;
}

class BrightUp : public vt::Component {
public:
    // Remove the object once clear; otherwise only the image is switched off.
    bool isDestroyed = true;
    vt::Ref<vt::Image> image;
    // Opacity now, 0 to 255.
    float currentTrans = 255;

    void onEnable() override;
    void lateUpdate() override;
};
