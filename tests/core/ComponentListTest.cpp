// Components asked for by base class or interface, and the world's per-type lists kept right while a system
// walks them and the scene changes under it.
#include "CoreTestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

class Shape : public Component {};
class Round : public Shape {};
// An interface that is not a component, implemented beside one: its part sits at an offset in the object.
class Glowing {
public:
    virtual ~Glowing() = default;
    int brightness = 3;
};
class Lamp : public Round, public Glowing {};

// Frame hooks overridden at different depths and with different access, for the frame loop's hook lists.
class Ticker : public Component {
public:
    int updates = 0, lates = 0, fixeds = 0;
    void update() override { ++updates; }
};
class InheritsTicker : public Ticker {};
class PrivateLate : public Ticker {
public:
    int privateLates = 0;

private:
    void lateUpdate() override { ++privateLates; }
};
class AllThree : public Ticker {
public:
    void fixedUpdate() override { ++fixeds; }
    void lateUpdate() override { ++lates; }
};

std::vector<std::string> names(World& world) {
    std::vector<std::string> out;
    for (Shape* s : world.all<Shape>()) out.push_back(s->gameObject().name);
    return out;
}

TEST(ComponentTypes, BaseClassesAndInterfacesFindTheirComponents) {
    WorldFixture f;
    GameObject& g = f.world.createObject("G");
    auto& rb = g.addComponent<Rigidbody>();
    auto& box = g.addComponent<BoxCollider>();
    auto& lamp = g.addComponent<Lamp>();
    auto& mesh = g.addComponent<MeshRenderer>();
    GameObject& h = f.world.createObject("H");
    auto& skinned = h.addComponent<SkinnedMeshRenderer>();
    auto& shape = h.addComponent<Shape>();

    EXPECT_EQ(g.getComponent<Collider>(), &box);
    EXPECT_EQ(g.getComponent<Renderer>(), &mesh);
    EXPECT_EQ(h.getComponent<Renderer>(), &skinned);
    EXPECT_EQ(g.getComponent<Component>(), &rb);
    EXPECT_EQ(g.getComponent<Shape>(), &lamp);
    // The interface's part is not where the component starts; the answer must point at the part.
    ASSERT_EQ(g.getComponent<Glowing>(), static_cast<Glowing*>(&lamp));
    EXPECT_EQ(g.getComponent<Glowing>()->brightness, 3);
    EXPECT_EQ(h.getComponent<Round>(), nullptr);
    EXPECT_EQ(h.getComponent<Glowing>(), nullptr);
    EXPECT_EQ(h.getComponent<Shape>(), &shape);
    EXPECT_EQ(h.getComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(g.getComponents<Renderer>().size(), 1u);
    EXPECT_EQ(g.getComponents<Component>().size(), 4u);
    EXPECT_EQ(skinned.as<MeshRenderer>(), nullptr);
    EXPECT_EQ(static_cast<Component&>(lamp).as<Glowing>(), static_cast<Glowing*>(&lamp));
}

TEST(ComponentTypes, FrameHooksReachEveryOverrideWhereverItIsDeclared) {
    WorldFixture f;
    auto& inherited = f.world.createObject("A").addComponent<InheritsTicker>();
    auto& hidden = f.world.createObject("B").addComponent<PrivateLate>();
    auto& all = f.world.createObject("C").addComponent<AllThree>();
    // Handed over as a plain component: its class is not known statically.
    auto* handed = new AllThree;
    f.world.createObject("D").addComponent(std::unique_ptr<Component>(handed));
    f.frames(6); // 0.1 s: six frames, five physics steps
    EXPECT_EQ(inherited.updates, 6);
    EXPECT_EQ(hidden.privateLates, 6);
    for (const AllThree* t : {&all, handed}) {
        EXPECT_EQ(t->fixeds, 5);
        EXPECT_EQ(t->updates, 6);
        EXPECT_EQ(t->lates, 6);
    }
}

TEST(ComponentTypes, ListsFollowEnableDisableActiveAndDestroy) {
    WorldFixture f;
    GameObject& off = f.world.createObject("Off");
    off.setActive(false);
    std::vector<Shape*> made;
    for (const char* n : {"A", "B", "C", "D"}) made.push_back(&f.world.createObject(n).addComponent<Round>());
    off.addComponent<Shape>();
    // A list first asked for after its components exist starts with those enabled on active objects.
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"A", "B", "C", "D"}));

    made[1]->setEnabled(false);
    made[2]->gameObject().setActive(false);
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"A", "D"}));
    made[1]->setEnabled(true);
    off.setActive(true);
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"A", "D", "B", "Off"}));
    // Moving under an inactive parent takes the component out; moving back puts it in again.
    GameObject& hidden = f.world.createObject("Hidden");
    hidden.setActive(false);
    made[0]->transform().setParent(&hidden.transform());
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"D", "B", "Off"}));
    made[0]->transform().setParent(nullptr);
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"D", "B", "Off", "A"}));

    // Destroyed components and objects leave at the end of the frame, not before.
    f.world.destroy(made[3]);
    f.world.destroy(&made[1]->gameObject());
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"D", "B", "Off", "A"}));
    f.frames(1);
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"Off", "A"}));
    // Templates never run and are never listed.
    f.assets.write("templates/T.json", R"({"name": "T", "components": [{"type": "Recorder"}]})");
    ASSERT_NE(f.world.loadTemplate("templates/T.json"), nullptr);
    EXPECT_TRUE(f.world.all<Recorder>().empty());
}

TEST(ComponentTypes, AWalkSkipsWhatLeavesAndLeavesNewcomersForTheNextWalk) {
    WorldFixture f;
    std::vector<Round*> r;
    for (const char* n : {"A", "B", "C", "D", "E", "F"})
        r.push_back(&f.world.createObject(n).addComponent<Round>());
    GameObject& hidden = f.world.createObject("Hidden");
    hidden.setActive(false);
    std::vector<std::string> seen, inner;
    for (Shape* s : f.world.all<Shape>()) {
        seen.push_back(s->gameObject().name);
        if (s != r[0]) continue;
        r[1]->setEnabled(false);                          // disabled ahead of the walk: skipped
        r[2]->gameObject().setActive(false);              // deactivated: skipped
        r[3]->transform().setParent(&hidden.transform()); // moved under an inactive parent: skipped
        r[4]->setEnabled(false);                          // off and on again: back of the list, next walk
        r[4]->setEnabled(true);
        f.world.createObject("New").addComponent<Round>(); // joins the next walk
        for (Shape* t : f.world.all<Shape>()) inner.push_back(t->gameObject().name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "F"}));
    // A walk started inside another sees the list as it is now.
    EXPECT_EQ(inner, (std::vector<std::string>{"A", "F", "E", "New"}));
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"A", "F", "E", "New"}));

    // Destroying during a walk: the object stays listed until the end of the frame, then leaves for good.
    seen.clear();
    for (Shape* s : f.world.all<Shape>()) {
        seen.push_back(s->gameObject().name);
        if (s == r[0]) f.world.destroy(&r[5]->gameObject());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "F", "E", "New"}));
    f.frames(1);
    EXPECT_EQ(names(f.world), (std::vector<std::string>{"A", "E", "New"}));
}

} // namespace
