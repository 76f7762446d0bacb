// Weak references: they follow their target while it lives and read as null once the world has destroyed
// it, whether by destroy, by removing the component, or by loading another scene.
#include "CoreTestSupport.h"
#include "platform/core/FieldPath.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

TEST(Refs, ReadNullOnceTheTargetIsDestroyedAtTheEndOfTheFrame) {
    WorldFixture f;
    GameObject& target = f.world.createObject("Target");
    GameObject& child = f.world.createObject("Child", &target.transform());
    auto& recorder = child.addComponent<Recorder>();
    GameObject& keeper = f.world.createObject("Keeper");
    auto& kept = keeper.addComponent<Recorder>();
    Ref<GameObject> object = &target;
    Ref<Transform> childTransform = &child.transform();
    Ref<Recorder> component = &recorder;
    Ref<Component> asBase = &recorder;
    Ref<Recorder> copy = component;
    Ref<Recorder> keptRef = &kept;
    EXPECT_EQ(childTransform.get(), &child.transform());
    EXPECT_EQ(asBase.get(), &recorder);

    f.world.destroy(&target);
    // Until the end of the frame the object is still there.
    EXPECT_EQ(object.get(), &target);
    EXPECT_EQ(component->label, "");
    f.frames(1);
    for (bool isNull : {object.get() == nullptr, childTransform.get() == nullptr, component.get() == nullptr,
                        asBase.get() == nullptr, copy.get() == nullptr})
        EXPECT_TRUE(isNull);
    EXPECT_FALSE(object);
    EXPECT_EQ(keptRef.get(), &kept);

    // A component removed alone: its references go null, its object's stay.
    Ref<GameObject> keeperRef = &keeper;
    f.world.destroy(&kept);
    f.frames(1);
    EXPECT_EQ(keptRef.get(), nullptr);
    EXPECT_EQ(keeperRef.get(), &keeper);
    EXPECT_EQ(Ref<GameObject>(nullptr).get(), nullptr);
}

TEST(Refs, SceneDataReferencesGoNullWithTheirTargetAndAcrossSceneLoads) {
    WorldFixture f;
    f.scene("One", R"({"objects": [
      {"id": "a", "name": "A", "components": [{"type": "Recorder", "fields": {"label": "A"}}]},
      {"id": "s", "name": "Stays", "components": [{"type": "Recorder"}]},
      {"name": "B", "components": [{"type": "Recorder", "fields": {
        "other": {"ref": "a"}, "peer": {"ref": "a"}, "items": [{"ref": "a"}, {"ref": "s"}]}}]}
    ]})");
    f.scene("Two", R"({"objects": [{"name": "C"}]})");
    ASSERT_TRUE(f.world.loadSceneNow("One"));
    auto* b = f.world.find("B")->getComponent<Recorder>();
    GameObject* a = f.world.find("A");
    ASSERT_EQ(b->other.get(), a);
    ASSERT_EQ(b->peer.get(), a->getComponent<Recorder>());
    ASSERT_EQ(b->items.size(), 2u);

    f.world.destroy(a);
    f.frames(1);
    EXPECT_EQ(b->other.get(), nullptr);
    EXPECT_EQ(b->peer.get(), nullptr);
    EXPECT_EQ(b->items[0].get(), nullptr);
    EXPECT_EQ(b->items[1].get(), &f.world.find("Stays")->transform());
    // Printed, a reference to what is gone is null.
    OwnedData printed;
    std::string error;
    ASSERT_TRUE(readFieldPath(f.world, "B/Recorder.peer", printed, error)) << error;
    EXPECT_EQ(printed.dump(), "null");

    // What survives a scene load keeps pointing at what survives with it, and at nothing else.
    GameObject& survivor = f.world.createObject("Survivor");
    auto& held = survivor.addComponent<Recorder>();
    f.world.dontDestroyOnLoad(survivor);
    held.other = f.world.find("Stays");
    held.peer = &held;
    Ref<Recorder> fromOutside = b;
    ASSERT_TRUE(f.world.loadSceneNow("Two"));
    EXPECT_EQ(held.other.get(), nullptr);
    EXPECT_EQ(held.peer.get(), &held);
    EXPECT_EQ(fromOutside.get(), nullptr);
}

} // namespace
