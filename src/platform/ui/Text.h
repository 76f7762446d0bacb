// A text label drawn with a TrueType font inside its object's rectangle.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <array>
#include <string>

namespace vt {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
public:
    // UTF-8; '\n' starts a new line.
    std::string text;
    // Font file under the asset folder; empty, or a file that cannot be read, gives the default font.
    std::string font;
    // Height of a line in canvas units.
    int fontSize = 24;
    Color color;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Long lines break between words to fit the rectangle's width.
    bool wrap = true;
    float lineSpacing = 1;
    bool raycastTarget = false;
};

} // namespace vt

template <> struct vt::EnumNames<vt::TextAnchor> {
    static constexpr std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};
