// Field bindings of Text.
#include "Text.h"

#include "platform/core/Registry.h"

namespace vt {

// Registers the label's fields under the names scene data uses; UiSystem reads them when it picks
// and draws.
VT_COMPONENT(Text) {
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("raycastTarget", &Text::raycastTarget);
}

} // namespace vt
