// Layout, pointer routing and drawing of the interface.
#include "UiSystem.h"

#include "Button.h"
#include "Canvas.h"
#include "Image.h"
#include "ObjectiveMarker.h"
#include "Text.h"
#include "Widget.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Multiplies channel by channel, alpha included, so a tint of all ones changes nothing and a tint
// alpha of 0.5 halves the picture's own.
Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A disabled widget does not count, so a press on it goes on to the nearest ancestor with an
// enabled one.
bool hasWidget(const GameObject& g) {
    for (const auto& c : g.components())
        if (c->isActiveAndEnabled() && c->as<Widget>()) return true;
    return false;
}

// The object's enabled widgets, gathered first because their handlers may change the hierarchy.
void collectWidgets(const GameObject& g, std::vector<Widget*>& out) {
    for (const auto& c : g.components())
        if (auto* w = c->as<Widget>(); w && c->isActiveAndEnabled()) out.push_back(w);
}

// An object with an enabled widget catches the pointer even without a picture or text; a picture
// or text does so only while enabled and marked as a raycast target.
bool catchesPointer(const GameObject& g) {
    if (auto* img = g.getComponent<Image>(); img && img->enabled() && img->raycastTarget) return true;
    if (auto* txt = g.getComponent<Text>(); txt && txt->enabled() && txt->raycastTarget) return true;
    return hasWidget(g);
}

// The search starts at the parent, so a canvas is never reported as lying under itself. layout()
// takes null to mean a root canvas.
const Canvas* canvasAbove(const GameObject& g) {
    for (Transform* t = g.transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

// Counter-clockwise turn of an object's x axis on screen, in degrees.
float screenTurn(const Transform& tf) {
    Vec3 x = tf.rotation() * Vec3::right();
    return std::atan2(x.y, x.x) * kRad2Deg;
}

} // namespace

std::string widgetSource(const Component& widget) {
    // The type name keeps apart widgets of different types on one object, and the instance id
    // keeps apart objects.
    return "widget:" + std::to_string(widget.gameObject().instanceId()) + ":" +
           std::string(widget.typeName());
}

UiSystem::UiSystem(World& world) : world_(world), mixer_(world.input()) {}

void UiSystem::setScreenSize(int width, int height) {
    // A window reported as 0 by 0 is laid out as 1 by 1, so neither dimension is ever zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// ---- Layout

void UiSystem::layout() {
    // The items are rebuilt from nothing on each call, so an index or reference into them holds
    // only until the next layout. Their order is the drawing order: a parent comes before its
    // children, and earlier siblings before later ones.
    items_.clear();
    canvases_.clear();
    markers_.clear();
    // A canvas nested in another is left out here because layoutChildren reaches it through its
    // parent; listing it too would lay it out twice.
    for (Canvas* canvas : world_.all<Canvas>())
        if (!canvasAbove(canvas->gameObject())) canvases_.push_back(canvas);
    for (ObjectiveMarker* m : world_.all<ObjectiveMarker>()) markers_.push_back(m);
    // Equal sorting orders draw in the order the canvases were made.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort does not keep equal elements in order, so the instance id settles ties and the
        // order stays the same from frame to frame.
        return a->gameObject().instanceId() < b->gameObject().instanceId();
    });
    for (Canvas* c : canvases_) {
        UiRect rect = c->place(width_, height_);
        const bool hidden = c->touchControls && !touchInUse_;
        items_.push_back({&c->gameObject(), rect, hidden});
        layoutChildren(c->transform(), rect, hidden);
    }
}

void UiSystem::layoutChildren(Transform& parent, const UiRect& parentRect, bool hidden) {
    for (int i = 0; i < parent.childCount(); ++i) {
        GameObject& g = parent.getChild(i)->gameObject();
        // Skipping an inactive object skips its whole subtree. itemOf then returns -1 for those
        // objects, which is how presses and hovering on them end.
        if (!g.activeInHierarchy()) continue;
        // An object without a RectTransform passes its parent's rectangle on to its own children
        // unchanged.
        UiRect rect = parentRect;
        if (auto* rt = g.getComponent<RectTransform>()) {
            rt->place(parentRect);
            rect = rt->rect();
        }
        // This runs after the object's own rectangle is known and before its children are placed,
        // so a child that a widget moves here is laid out correctly in the same pass.
        for (const auto& c : g.components())
            if (auto* w = c->as<Widget>(); w && c->isActiveAndEnabled()) w->beforeLayout(*this);
        // Touch controls keep their rule inside another layout too (the HUD holds the hero's controls).
        bool hide = hidden;
        if (auto* canvas = g.getComponent<Canvas>(); canvas && canvas->enabled() && canvas->touchControls)
            hide = hide || !touchInUse_;
        // Added before the recursion, so that children are drawn over the parent and are found
        // first when pick walks backwards.
        items_.push_back({&g, rect, hide});
        layoutChildren(g.transform(), rect, hide);
    }
}

// ---- Pointers

bool UiSystem::contains(const Item& item, Vec2 p) const {
    // The test is made in the object's own space, so turned and scaled objects are hit where they
    // appear. The object's own z is used to put the pointer in its plane.
    const Transform& tf = item.object->transform();
    Vec3 local = tf.inverseTransformPoint({p.x, p.y, tf.position().z});
    return item.local.contains({local.x, local.y});
}

int UiSystem::pick(Vec2 p) const {
    // Topmost first: later canvases and later siblings draw over earlier ones.
    for (size_t i = items_.size(); i-- > 0;) {
        const Item& item = items_[i];
        // Each item is tested against its own rectangle only, so a child that sticks out of its
        // parent can still be hit there. The hidden flag is not consulted: touch controls can be
        // pressed before they are drawn.
        if (!contains(item, p) || !catchesPointer(*item.object)) continue;
        // A label or picture inside a button hands the press to the button.
        for (Transform* t = &item.object->transform(); t; t = t->parent()) {
            if (hasWidget(t->gameObject())) return itemOf(t->gameObject().instanceId());
        }
        // A picture that catches the pointer with no widget above it blocks whatever lies beneath,
        // and the press counts as taken by nobody.
        return -1;
    }
    return -1;
}

int UiSystem::itemOf(uint64_t instanceId) const {
    // Only pointer events ask, a few times per press; a linear search keeps the layout free of an index.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].object->instanceId() == instanceId) return static_cast<int>(i);
    return -1;
}

GameObject* UiSystem::hitTest(Vec2 position) {
    layout();
    int i = pick(position);
    return i < 0 ? nullptr : items_[i].object;
}

template <class Fn> void UiSystem::dispatch(const Item& item, int id, Vec2 position, Vec2 delta, Fn&& fn) {
    PointerEvent e;
    e.pointerId = id;
    e.position = position;
    e.delta = delta;
    // Lets a widget turn pixels into its own units: at scale 2, a move of 30 pixels is 15 units.
    e.scale = item.object->transform().lossyScale().y;
    e.ui = this;
    e.rect = item.object->getComponent<RectTransform>();
    e.over = contains(item, position);
    std::vector<Widget*> widgets;
    // The event is filled in full before any handler runs, and every enabled widget on the object
    // gets the same one.
    collectWidgets(*item.object, widgets);
    for (Widget* w : widgets) fn(*w, e);
}

bool UiSystem::pointerDown(int id, Vec2 position) {
    // A second press under an id still held first ends the earlier one, so its widget gets a
    // pointerUp before the capture is overwritten.
    if (captures_.count(id)) pointerUp(id, position);
    layout();
    int i = pick(position);
    if (i < 0) return false;
    // A copy, because a handler may cause another layout through the event's ui pointer, which
    // would empty the list during dispatch.
    Item item = items_[i];
    // Recorded before the handlers run, so isCaptured is already true for them. The instance id is
    // kept rather than a pointer, so an object that has gone is simply not found later.
    captures_[id] = {item.object->instanceId(), position};
    dispatch(item, id, position, {}, [](Widget& w, const PointerEvent& e) { w.pointerDown(e); });
    return true;
}

void UiSystem::pointerMove(int id, Vec2 position) {
    auto cap = captures_.find(id);
    if (cap == captures_.end()) return;
    layout();
    int i = itemOf(cap->second.object);
    // The pressed object is no longer laid out, so the press ends here without a pointerUp to its
    // widget.
    if (i < 0) {
        captures_.erase(cap);
        return;
    }
    Vec2 delta = position - cap->second.last;
    // Stored before the dispatch, since a handler may end this press and leave the iterator
    // invalid. A move from (100, 100) to (110, 95) gives a delta of (10, -5).
    cap->second.last = position;
    Item item = items_[i];
    dispatch(item, id, position, delta, [](Widget& w, const PointerEvent& e) { w.pointerMove(e); });
}

void UiSystem::pointerUp(int id, Vec2 position) {
    auto cap = captures_.find(id);
    if (cap == captures_.end()) return;
    uint64_t object = cap->second.object;
    Vec2 delta = position - cap->second.last;
    // Erased before the handlers run, after what is needed has been copied out. A handler that
    // releases the same id again finds nothing, and releaseAllPointers gets a shorter map each
    // round.
    captures_.erase(cap);
    layout();
    int i = itemOf(object);
    if (i < 0) return;
    Item item = items_[i];
    dispatch(item, id, position, delta, [](Widget& w, const PointerEvent& e) { w.pointerUp(e); });
}

void UiSystem::pointerHover(Vec2 position) {
    hoverOn_ = true;
    hoverAt_ = position;
    layout();
    updateHover();
}

void UiSystem::pointerGone() {
    hoverOn_ = false;
    updateHover();
}

void UiSystem::updateHover() {
    const int now = hoverOn_ ? pick(hoverAt_) : -1;
    // Zero stands for no object hovered.
    const uint64_t object = now < 0 ? 0 : items_[static_cast<size_t>(now)].object->instanceId();
    std::vector<Widget*> widgets;
    // The object left may be gone or hidden; hiding already cleared its look.
    if (int before = hovered_ && hovered_ != object ? itemOf(hovered_) : -1; before >= 0)
        collectWidgets(*items_[static_cast<size_t>(before)].object, widgets);
    for (Widget* w : widgets) w->pointerOver(false);
    widgets.clear();
    hovered_ = object;
    // Told again on every layout: a widget hidden and shown again under a still pointer lit up anew.
    if (now >= 0) collectWidgets(*items_[static_cast<size_t>(now)].object, widgets);
    for (Widget* w : widgets) w->pointerOver(true);
}

void UiSystem::releaseAllPointers() {
    // The first entry is looked up anew each round because handlers may end other presses too.
    // Passing the last known position gives the widget a zero delta.
    while (!captures_.empty()) {
        auto first = captures_.begin();
        pointerUp(first->first, first->second.last);
    }
}

// ---- Drawing

void UiSystem::sceneLoaded(World&) {
    // The list starts over with each scene, so pictures given to readAhead before this call are
    // dropped.
    warm_.clear();
    warmNext_ = 0;
    for (const auto& o : world_.objects()) {
        if (o->isTemplate() || o->isDestroyed()) continue;
        if (auto* img = o->getComponent<Image>(); img && !img->sprite.empty())
            warm_.push_back({img->sprite, 0, {}});
        auto* text = o->getComponent<Text>();
        const Canvas* canvas = text ? canvasAbove(*o) : nullptr;
        // Text under no enabled canvas has no known pixel size and is skipped. Font size 24 on a
        // canvas scaled by 1.5 lists a 36 pixel face, the one drawText asks for when nothing
        // between canvas and text adds a scale.
        if (canvas && text->fontSize > 0)
            warm_.push_back(
                {text->font,
                 static_cast<int>(std::lround(text->fontSize * canvas->scaleFor(width_, height_))),
                 text->text});
    }
}

void UiSystem::warmOne() {
    while (warming()) {
        // The position moves on before the read, so an entry that fails to load is not tried
        // again.
        const Warm& w = warm_[warmNext_++];
        if (w.pixelSize == 0) {
            if (sprites_.has(w.path)) continue;
            sprites_.get(w.path);
            return;
        }
        // Asked before get, which would make the face and hide whether this call did the work.
        // Entries that cost nothing are passed over, so one call goes on until it has done one
        // real piece of work.
        const bool made = !fonts_.has(w.path, w.pixelSize);
        const Font* font = fonts_.get(w.path, w.pixelSize);
        const bool drew = font && font->prepare(w.text) > 0;
        if (made || drew) return;
    }
}

void UiSystem::beforeRender(World&) {
    // Hovering needs the fresh items, and it comes before drawing so that a changed look shows in
    // this same frame. The caches start their new frame before any drawing asks them for
    // something.
    layout();
    updateHover();
    fonts_.nextFrame();
    sprites_.nextFrame();
    draw_.clear();
    draw_.screenWidth = width_;
    draw_.screenHeight = height_;
    // Markers go into the list first, so the interface lies over them.
    for (ObjectiveMarker* m : markers_) drawMarker(*m);
    for (const Item& item : items_)
        if (!item.hidden) drawItem(item);
    // Widgets may leave the hierarchy in endFrame; copy the list.
    widgets_.clear();
    // Hidden items are included, so the widgets of undrawn touch controls still get their
    // endFrame.
    for (const Item& item : items_) collectWidgets(*item.object, widgets_);
    for (Widget* w : widgets_) w->endFrame(*this);
    // After the frame's own drawing, which reads what it shows first.
    warmOne();
}

void UiSystem::quad(const Transform& tf, const UiRect& local, Color color, const UiTexture* texture, float u0,
                    float v0, float u1, float v1) {
    if (color.a <= 0 || local.w <= 0 || local.h <= 0) return;
    Vec3 s = tf.lossyScale();
    Vec2 c = local.center();
    Vec3 centre = tf.transformPoint({c.x, c.y, 0});
    UiQuad q;
    // The size ignores the sign of the scale, so a mirrored object is not drawn mirrored. With
    // scale 2, a 30 by 10 rectangle centred at (100, 50) becomes 60 by 20 with its corner at (70,
    // 40), before the turn is applied.
    q.w = local.w * std::fabs(s.x);
    q.h = local.h * std::fabs(s.y);
    q.x = centre.x - q.w / 2;
    q.y = centre.y - q.h / 2;
    q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
    q.color = color;
    q.texture = texture;
    q.rotationDeg = screenTurn(tf);
    draw_.quads.push_back(q);
}

void UiSystem::releaseUnused(World&) {
    fonts_.releaseUnused();
    sprites_.releaseUnused();
}

void UiSystem::drawItem(const Item& item) {
    const GameObject& g = *item.object;
    const Transform& tf = g.transform();
    if (auto* img = g.getComponent<Image>(); img && img->enabled()) {
        Color tint = Color{};
        if (auto* b = g.getComponent<Button>(); b && b->enabled()) tint = b->tint();
        const UiTexture* tex = img->sprite.empty() ? nullptr : sprites_.get(img->sprite);
        UiRect r = item.local;
        float u1 = 1, v0 = 0;
        if (img->type == ImageType::Filled) {
            float f = clamp01(img->fillAmount);
            if (img->fillMethod == FillMethod::Horizontal) {
                // The picture is cropped, not squeezed: at a fill of 0.25, a 200 wide image draws
                // 50 wide and shows the left quarter of its texture.
                r.w *= f;
                u1 = f;
            } else {
                // The lower edge stays put, so the image fills upwards: at 0.25, a height of 80
                // becomes 20 and v runs from 0.75 to 1, the bottom quarter.
                r.h *= f;
                v0 = 1 - f; // the texture's first row is its top
            }
        }
        quad(tf, r, img->color * tint, tex, 0, v0, u1, 1);
    }
    if (auto* txt = g.getComponent<Text>(); txt && txt->enabled() && !txt->text.empty()) drawText(item, *txt);
}

namespace {

// Splits text into lines at '\n' and, when wrapping, between words so that each fits `maxWidth` pixels.
std::vector<std::string> breakLines(const Font& font, const std::string& text, bool wrap, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A paragraph that fits is kept exactly as written, spaces included. An empty one still
        // gives a line, so blank lines take up height.
        if (!wrap || font.measure(para) <= maxWidth) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t pos = 0;
            while (pos <= para.size()) {
                size_t sp = para.find(' ', pos);
                std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                std::string tryLine = line.empty() ? word : line + " " + word;
                // A word wider than the limit is never split; it gets a line of its own and runs
                // over. With room for seven equal characters, "one two three" becomes "one two"
                // and "three".
                if (!line.empty() && font.measure(tryLine) > maxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = tryLine;
                }
                if (sp == std::string::npos) break;
                pos = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

} // namespace

void UiSystem::drawText(const Item& item, const Text& text) {
    const Transform& tf = item.object->transform();
    float s = std::fabs(tf.lossyScale().y);
    if (s <= 0 || text.fontSize <= 0) return;
    // The face is made at the size seen on screen, so glyphs are not stretched: font size 20 at
    // scale 1.5 uses a 30 pixel face.
    const Font* font = fonts_.get(text.font, static_cast<int>(std::lround(text.fontSize * s)));
    if (!font) return;
    // Work in pixels, then bring every glyph back into the object's own space.
    float k = 1 / s;
    UiRect r = item.local;
    auto lines = breakLines(*font, text.text, text.wrap, r.w * s);
    float lineStep = font->lineHeight() * text.lineSpacing;
    float total = lineStep * lines.size();
    // The alignment counts across three columns, then down three rows: 5 gives column 2 and row 1,
    // which is right and middle.
    int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    // Line heights are in pixels, so k brings them to the object's units. In a rectangle from 0 to
    // 100 at scale 2, two 20 pixel lines take 20 units, and the top is 100, 60 or 20 for rows 0, 1
    // and 2.
    float top = row == 0 ? r.y + r.h : row == 1 ? r.y + r.h / 2 + total * k / 2 : r.y + total * k;
    const UiTexture* atlas = &font->atlas();
    for (size_t i = 0; i < lines.size(); ++i) {
        float width = font->measure(lines[i]);
        float left = col == 0 ? r.x : col == 1 ? r.x + (r.w - width * k) / 2 : r.x + r.w - width * k;
        float baseline = top - (font->ascent() + lineStep * i) * k;
        float pen = 0;
        char32_t prev = 0;
        // decodeUtf8 moves the index past each character, so the loop has no step of its own.
        for (size_t at = 0; at < lines[i].size();) {
            char32_t cp = decodeUtf8(lines[i], at);
            float start = pen;
            GlyphBox b = font->glyph(cp, prev, pen);
            prev = cp;
            // The box is relative to the pen before this glyph's advance.
            UiRect box{left + (start + b.x0) * k, baseline + b.y0 * k, (b.x1 - b.x0) * k, (b.y1 - b.y0) * k};
            quad(tf, box, text.color, atlas, b.u0, b.v0, b.u1, b.v1);
        }
    }
}

void UiSystem::drawMarker(ObjectiveMarker& m) {
    if (!project_) return;
    const Transform& target = m.target ? *m.target : m.transform();
    Vec2 p;
    bool inFront = project_(target.position() + m.offset, p);
    // Marker sizes and margins are given for a screen 720 pixels high: at 1080, a size of 40
    // becomes 60 pixels.
    float unit = height_ / 720.0f;
    float margin = m.edgeMargin * unit;
    bool onScreen = inFront && p.x >= 0 && p.x <= width_ && p.y >= 0 && p.y <= height_;
    float turn = 0; // the picture points down at the target
    if (!onScreen) {
        if (!m.showOffScreen) return;
        Vec2 c{width_ * 0.5f, height_ * 0.5f};
        Vec2 d = p - c;
        // Behind the camera the projection mirrors; point the other way.
        if (!inFront) d = d * -1.0f;
        // A point at the very centre gives no direction, so the marker goes to the bottom edge.
        if (d.length() < 1e-3f) d = {0, -1};
        float hx = c.x - margin, hy = c.y - margin;
        // Stretches or shrinks the direction until it meets the nearer side of the screen less its
        // margin. At 1280 by 720 with margin 40, d = (1200, 300) gives t = min(0.5, 1.07), so the
        // marker lands at (1240, 510).
        float t = std::min(hx / std::max(std::fabs(d.x), 1e-6f), hy / std::max(std::fabs(d.y), 1e-6f));
        p = c + d * t;
        // The added 90 suits a picture that points down: a target straight below gives 0, one to
        // the right gives 90.
        turn = std::atan2(d.y, d.x) * kRad2Deg + 90;
    }
    UiQuad q;
    q.w = m.size.x * unit;
    q.h = m.size.y * unit;
    q.x = p.x - q.w / 2;
    // In view the marker floats just above the point; at the edge it is centred on it.
    q.y = onScreen ? p.y : p.y - q.h / 2;
    q.color = m.color;
    // The opacity replaces the alpha of the marker's colour rather than multiplying it.
    q.color.a = m.opacity();
    q.texture = m.sprite.empty() ? nullptr : sprites_.get(m.sprite);
    q.rotationDeg = turn;
    if (q.color.a > 0) draw_.quads.push_back(q);
}

} // namespace vt
