// A world with physics for the level kit's checks: builds one kit template or a whole scene from the real
// asset folder, and measures what the renderers draw against what the colliders hold.
#pragma once

#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Mesh.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt::test {

class KitWorld {
public:
    KitWorld() : physics(world.addSystem<PhysicsWorld>()) {
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        Log::setEcho(false);
        resetProcessState();
    }

    // One instance of a kit template at the origin; true when it built.
    bool buildTemplate(const std::string& path) {
        Document doc = Document::parse(R"({"objects": [{"template": ")" + path + R"("}]})");
        return built(world.buildFromData(doc.root(), path));
    }
    bool loadScene(const std::string& name) { return built(world.loadSceneNow(name)); }

    // Every object of the world that is not a template original.
    std::vector<GameObject*> live() const {
        std::vector<GameObject*> out;
        for (const auto& o : world.objects())
            if (!o->isTemplate()) out.push_back(o.get());
        return out;
    }

    World world;
    PhysicsWorld& physics;

private:
    // One frame lets the colliders join the simulation.
    bool built(bool ok) {
        if (ok) world.frame(world.time().fixedDeltaTime);
        return ok;
    }
};

// The world-space box around what a renderer draws: its mesh's own box carried through its object's
// placement, as the eight corners land.
inline Bounds rendererBounds(const Renderer& r) {
    MeshData mesh;
    std::string error;
    EXPECT_TRUE(loadMesh(r.mesh, mesh, error)) << r.mesh << ": " << error;
    const Transform& t = r.gameObject().transform();
    Bounds b{t.transformPoint(mesh.boundsMin), {}};
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                    (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                    (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z};
        b.encapsulate(t.transformPoint(corner));
    }
    return b;
}

inline bool hasSolidCollider(const GameObject& g) {
    for (Collider* c : g.getComponents<Collider>())
        if (!c->isTrigger) return true;
    return false;
}

// What a solid collider should wrap: the renderers on its own object or, when its object draws nothing
// itself (a ledge, a dummy), those of its children that have no solid collider of their own. False when
// there is nothing drawn to compare with.
inline bool visibleBounds(const GameObject& g, Bounds& out) {
    bool any = false;
    auto take = [&](const GameObject& o) {
        for (Renderer* r : o.getComponents<Renderer>()) {
            Bounds b = rendererBounds(*r);
            if (!any) {
                out = b;
                any = true;
            } else {
                out.encapsulate(b.min());
                out.encapsulate(b.max());
            }
        }
    };
    take(g);
    if (any) return true;
    for (int i = 0; i < g.transform().childCount(); ++i) {
        const GameObject& child = g.transform().getChild(i)->gameObject();
        if (!hasSolidCollider(child)) take(child);
    }
    return any;
}

} // namespace vt::test
