// Services found by type: an installed one under its own type and under the interface that its real and null
// forms share; one that is not installed reads as null, and looking for it never makes it.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

constexpr float kFrame = 1.0f / 60;

// An interface that is not the first base of its services, so that finding it needs the pointer adjusted.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual int greeting() const = 0;
};

class RealGreeter : public System, public Greeter {
public:
    using ServiceInterface = Greeter;
    int greeting() const override { return 1; }
    void render(World&) override { ++frames; }
    int frames = 0;
};

class NullGreeter : public System, public Greeter {
public:
    using ServiceInterface = Greeter;
    int greeting() const override { return 0; }
};

class Counted : public System {
public:
    static inline int made = 0;
    Counted() { ++made; }
};

TEST(Services, EachFormIsFoundByItsOwnTypeAndByTheInterfaceTheyShare) {
    for (bool real : {true, false}) {
        World world;
        System& installed = real ? static_cast<System&>(world.addSystem<RealGreeter>())
                                 : static_cast<System&>(world.addSystem<NullGreeter>());
        Greeter* greeter = world.service<Greeter>();
        ASSERT_NE(greeter, nullptr);
        EXPECT_EQ(greeter->greeting(), real ? 1 : 0);
        EXPECT_EQ(static_cast<System*>(world.service<RealGreeter>()), real ? &installed : nullptr);
        EXPECT_EQ(static_cast<System*>(world.service<NullGreeter>()), real ? nullptr : &installed);
        if (real) {
            world.frame(kFrame);
            EXPECT_EQ(world.service<RealGreeter>()->frames, 1)
                << "an installed service takes part in the frame";
        }
    }
}

TEST(Services, AnAbsentServiceReadsAsNullAndLookingForItMakesNothing) {
    World world;
    Counted::made = 0;
    EXPECT_EQ(world.service<Counted>(), nullptr);
    EXPECT_EQ(world.service<Greeter>(), nullptr);
    world.frame(kFrame);
    EXPECT_EQ(world.service<Counted>(), nullptr);
    EXPECT_EQ(Counted::made, 0);

    // The engine's own lookups do the same: a source that plays in a world without audio stays silent and
    // brings no audio service into being.
    auto& source = world.createObject("Source").addComponent<AudioSource>();
    source.clip = AudioClip::fromSamples("beep", 22050, 1, std::vector<int16_t>(2205, 1000));
    source.play();
    world.frame(kFrame);
    source.stop();
    EXPECT_EQ(world.service<AudioSystem>(), nullptr);
}

} // namespace
} // namespace vt
