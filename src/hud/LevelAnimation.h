// A looping frame animation of an interface image that also grows and shrinks with its frames.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace vt {
class Image;
class RectTransform;
} // namespace vt

class LevelAnimation : public vt::Component {
public:
    // The frames; the loop shows elements 0, 1, 2 and 1 again.
    std::vector<std::string> animations;
    vt::Ref<vt::Image> mImage;
    vt::Ref<vt::RectTransform> mTransform;
    // Time each frame stays up.
    vt::WaitForSeconds delay{0.15f};

    void onEnable() override;
    // Four frames over and over, for as long as the object is active.
    vt::Routine showAnimation();

private:
    void showFrame(float width, float height, size_t sprite);
};
