// When the desktop window holds the mouse for looking around and when the pointer is the player's.
#include "app/Desktop.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "state/GameConstants.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vt;
using GS = GameConstants::GameState;

TEST(MouseLook, OnlyInPlayWithNothingOverTheGameAndAnAdvertKeepsThePointerUntilClosed) {
    resetProcessState();
    World world;
    auto& adverts = world.install(std::make_unique<RecordingAdNetwork>());
    world.input().setCursorVisible(false);
    GameConstants::currentGameState = GS::GamePlay;
    EXPECT_TRUE(mouseLooks(world, false));
    EXPECT_FALSE(mouseLooks(world, true)) << "the splash video";
    for (GS menu : {GS::LevelObjective, GS::LevelPaused, GS::LevelFailed, GS::LevelCompleted}) {
        GameConstants::currentGameState = menu;
        EXPECT_FALSE(mouseLooks(world, false)) << static_cast<int>(menu);
    }
    GameConstants::currentGameState = GS::GamePlay;
    world.input().setCursorVisible(true);
    EXPECT_FALSE(mouseLooks(world, false)) << "no camera looks around";
    world.input().setCursorVisible(false);

    // A revive's reward puts the level back in play while the advert still shows its close button.
    adverts.load({});
    adverts.answerLoad(true);
    world.frame(1.0f / 60);
    ASSERT_TRUE(adverts.show());
    EXPECT_FALSE(mouseLooks(world, false));
    adverts.finishShow(true);
    world.frame(1.0f / 60);
    EXPECT_TRUE(mouseLooks(world, false)) << "closed, play has the mouse again";

    // A cut scene's flight: the pointer is free for its Skip button until the flight's camera goes.
    GameObject& flight = world.createObject("CutSceneCamera");
    flight.tag = "CutSceneCamera";
    auto& lens = flight.addComponent<Camera>();
    lens.setEnabled(false);
    EXPECT_TRUE(mouseLooks(world, false)) << "the flight waits switched off";
    lens.setEnabled(true);
    EXPECT_FALSE(mouseLooks(world, false)) << "flying";
    flight.setActive(false);
    EXPECT_TRUE(mouseLooks(world, false)) << "back to play";
    resetProcessState();
}
