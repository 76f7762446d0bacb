// The interface service: lays out every active canvas, routes pointers (the mouse and touches, by id) to the
// widget under them, and fills the draw list that the renderer draws over the 3D view. Headless runs lay out
// and hit-test all the same.
#pragma once

#include "FontCache.h"
#include "InputMixer.h"
#include "RectTransform.h"
#include "SpriteCache.h"
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/DrawListSource.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vt {

class Canvas;
class Widget;
class ObjectiveMarker;
class Text;
class World;

// Maps a world point to screen pixels (origin lower left); false when the point is behind the camera.
using WorldToScreen = std::function<bool(Vec3 world, Vec2& screen)>;

class UiSystem : public System, public DrawListSource {
public:
    explicit UiSystem(World& world);
    // The renderer finds the interface as its source of overlay quads.
    using ServiceInterface = DrawListSource;

    void setScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Pointers in screen pixels. Id 0 is the mouse; touches use their own ids. A press that no widget takes
    // returns false (the desktop then uses the mouse for looking around).
    bool pointerDown(int id, Vec2 position);
    void pointerMove(int id, Vec2 position);
    void pointerUp(int id, Vec2 position);
    // Ends every press (focus lost).
    void releaseAllPointers();
    // Where the mouse rests while it is a pointer: the widget under it is told it is hovered, and told again
    // when the interface changes under a still pointer. `pointerGone` when the mouse leaves the window or
    // goes back to looking around.
    void pointerHover(Vec2 position);
    void pointerGone();
    bool isCaptured(int id) const { return captures_.count(id) != 0; }
    // Whether the player's last input was a touch (true until keys, the mouse or a gamepad are used), which
    // shows or hides the canvases of touch controls.
    void setTouchInUse(bool inUse) { touchInUse_ = inUse; }
    bool touchInUse() const { return touchInUse_; }

    // The object whose widget would take a press at this point, after laying out; null when none would.
    GameObject* hitTest(Vec2 position);
    // Lays out every active canvas now (the frame does it before drawing).
    void layout();

    // What to draw this frame, filled before rendering.
    const DrawList& drawList() const override { return draw_; }
    InputMixer& mixer() { return mixer_; }
    FontCache& fonts() { return fonts_; }
    SpriteCache& sprites() { return sprites_; }
    // The main camera's projection, which objective markers need (Camera::worldToScreenPoint).
    void setWorldToScreen(WorldToScreen fn) { project_ = std::move(fn); }

    void beforeRender(World&) override;
    // Lists every picture, font size and text of the new scene's interface, its hidden screens too. The
    // first frame reads only what it draws; each frame after it reads one more picture, or makes one more
    // face or draws one more text's glyphs, so that the scene starts quickly and opening a screen later
    // neither stalls a frame nor grows the caches.
    void sceneLoaded(World&) override;
    // Adds a picture that the scene's code shows later (one no image names yet) to the list read ahead.
    void readAhead(const std::string& sprite) { warm_.push_back({sprite, 0, {}}); }
    // Whether some of the loaded scene's pictures and faces are still to be read.
    bool warming() const { return warmNext_ < warm_.size(); }
    // The faces and pictures the latest frame did not draw go, as the renderer lets go of their textures.
    void releaseUnused(World&) override;

private:
    struct Item {
        GameObject* object;
        UiRect local;        // rectangle in the object's own space
        bool hidden = false; // laid out and taking touches, but not drawn
    };
    void layoutChildren(Transform& parent, const UiRect& parentRect, bool hidden);
    int pick(Vec2 position) const;
    // The item laid out for the object with this instance id, or -1.
    int itemOf(uint64_t instanceId) const;
    bool contains(const Item& item, Vec2 position) const;
    template <class Fn> void dispatch(const Item& item, int id, Vec2 position, Vec2 delta, Fn&& fn);
    // Tells the widgets of the object under the free pointer, and of the one it left; after layout.
    void updateHover();
    void drawItem(const Item& item);
    void drawText(const Item& item, const Text& text);
    void drawMarker(ObjectiveMarker& marker);
    // Reads the next picture or face of the list that no frame has drawn yet.
    void warmOne();
    void quad(const Transform& tf, const UiRect& local, Color color, const UiTexture* texture, float u0,
              float v0, float u1, float v1);

    World& world_;
    int width_ = 1280, height_ = 720;
    bool touchInUse_ = true;
    std::vector<Item> items_;
    std::vector<Canvas*> canvases_;
    std::vector<ObjectiveMarker*> markers_;
    std::vector<Widget*> widgets_;
    struct Capture {
        uint64_t object;
        Vec2 last;
    };
    std::map<int, Capture> captures_;
    bool hoverOn_ = false;
    Vec2 hoverAt_;
    uint64_t hovered_ = 0;
    InputMixer mixer_;
    FontCache fonts_;
    SpriteCache sprites_;
    DrawList draw_;
    // A picture (pixel size 0), or a face and the glyphs of a text, to read ahead of its screen.
    struct Warm {
        std::string path;
        int pixelSize = 0;
        std::string text;
    };
    std::vector<Warm> warm_;
    size_t warmNext_ = 0;
    WorldToScreen project_;
};

// The name under which a widget's share of an axis or button is kept in the mixer.
std::string widgetSource(const Component& widget);

} // namespace vt
