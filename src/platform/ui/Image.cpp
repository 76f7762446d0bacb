// Field bindings of Image.
#include "Image.h"

#include "platform/core/Registry.h"

namespace vt {

// Binds Image's picture, colour, fill and pointer settings to names; the component itself only
// holds these values.
VT_COMPONENT(Image) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("type", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount);
    t.field("raycastTarget", &Image::raycastTarget);
}

} // namespace vt
