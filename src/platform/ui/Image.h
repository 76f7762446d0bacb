// A picture or a plain coloured rectangle filling its object's rectangle; a filled image shows a fraction of
// itself, as a bar does.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <array>
#include <string>

namespace vt {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Component {
public:
    // Picture file under the asset folder (PNG); empty draws the colour alone.
    std::string sprite;
    Color color;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Fraction shown from the left (horizontal) or the bottom (vertical), for filled images.
    float fillAmount = 1;
    // Whether the image catches the pointer, so that widgets behind it get nothing.
    bool raycastTarget = true;
};

} // namespace vt

template <> struct vt::EnumNames<vt::ImageType> {
    static constexpr std::array<const char*, 2> names{"Simple", "Filled"};
};
template <> struct vt::EnumNames<vt::FillMethod> {
    static constexpr std::array<const char*, 2> names{"Horizontal", "Vertical"};
};
