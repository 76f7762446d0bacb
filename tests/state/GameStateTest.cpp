// The shared game state's initial values and text tables.
#include "state/GameConstants.h"

#include "platform/core/Data.h"
#include "platform/core/FieldPath.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace {

// Dirties a sample of the static state, resets it with one call, then compares it with the
// starting values. Fields not dirtied here are checked too, which pins their defaults.
TEST(GameState, AFreshProcessStartsInTheMenuWithNothingUnlocked) {
    // What a played level leaves behind, written both by name and by the path that scripts use.
    GameConstants::currentScene = "elsewhere";
    GameConstants::EnemyDiedCounter = 4;
    GameConstants::characterUnlocked[3] = true;
    GameConstants::objectiveTexts[4] = "changed";
    GameConstants::currentGameState = GameConstants::GameState::LevelFailed;
    vt::World world;
    std::string error;
    vt::Document level = vt::Document::parse("7");
    // The path write takes a parsed document node, here the number 7. Reading it back through the
    // C++ name shows that both routes share one variable; otherwise the reset check could pass on
    // a separate copy.
    ASSERT_TRUE(vt::writeFieldPath(world, "GameConstants.currentLevel", level.root(), error)) << error;
    ASSERT_EQ(GameConstants::currentLevel, 7) << "the path and the name must reach the same state";
    vt::resetProcessState();
    vt::OwnedData read;
    // Read through the path again, so the reset is seen from the scripts' side as well.
    ASSERT_TRUE(vt::readFieldPath(world, "GameConstants.currentLevel", read, error)) << error;
    EXPECT_EQ(read.view().integer(), 0);
    // The double space and the trailing space are part of the expected text; tidying the literal
    // breaks the match.
    EXPECT_EQ(GameConstants::objectiveTexts[4], "Help  the prisoners escape from jail. ");
    EXPECT_EQ(GameConstants::currentScene, "MainMenu");
    EXPECT_EQ(GameConstants::currentGameState, GameConstants::GameState::GamePlay);
    EXPECT_EQ(GameConstants::currentCharacter, 0);
    EXPECT_EQ(GameConstants::currentSword, 0);
    // Only the first character starts unlocked; index 3, set to true above, must be false again.
    EXPECT_EQ(GameConstants::characterUnlocked, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(GameConstants::swordUnlocked, (std::array<bool, 4>{true, false, false, false}));
    // `EnemyDiedCounter` was raised to 4 above, so its zero comes from the reset.
    for (int c :
         {GameConstants::CivillionDiedCounter, GameConstants::EnemyDiedCounter,
          GameConstants::EnemyDiedByArrowCounter, GameConstants::EnemyDiedBySurrikenCounter,
          GameConstants::TotalEnemyCounter, GameConstants::unlockedLevel, GameConstants::boostFactore})
        EXPECT_EQ(c, 0);
    EXPECT_FALSE(GameConstants::isDungeonModeActivated);
    // Pins the enumerator's number, which would shift if another were inserted before it without
    // explicit values.
    EXPECT_EQ(static_cast<int>(GameConstants::GameState::LevelObjective), 4);
    EXPECT_EQ(GameConstants::GAMEPLAY_SCREEN, "Mec_CharSys_01");
    EXPECT_EQ(GameConstants::LOADING_SCREEN, "Loading");
    EXPECT_EQ(GameConstants::Total_Levels_In_Game, 9);
    EXPECT_FLOAT_EQ(GameConstants::Shield_Time, 120.0f);
    EXPECT_FALSE(GameConstants::IsfirsttimeReward.empty()) << "the daily-reward screen needs a key name";
}

TEST(GameState, TextTablesKeepTheirExactCharacters) {
    // The tables are writable statics, and the test above changes one of their entries, so they
    // are restored before being compared.
    GameConstants::reset();
    EXPECT_EQ(GameConstants::objectiveTexts[4], "Help  the prisoners escape from jail. ");
    EXPECT_EQ(GameConstants::objectiveTexts[9],
              "Accept the final challenge, and kill all of guards and Gladiators.");
    EXPECT_EQ(GameConstants::dungeonTxts[1], "The best way to survive is to kill all guards and Gladiators.");
    EXPECT_EQ(GameConstants::cutSceneTexts[2][1],
              "Be aware! He'll catch you. So, Find another way to go up. ");
    EXPECT_EQ(GameConstants::cutSceneDungeonTexts[0], "Kill all of them and get free coins. Best of Luck!");
    // Rows 5 to 8 have no lines; rows 3, 4 and 9 only a first step; rows 0 to 2 all three.
    for (int row = 0; row < 10; ++row)
        for (int step = 0; step < 3; ++step) {
            bool hasText = !GameConstants::cutSceneTexts[row][step].empty();
            // For example, row 9 expects text at step 0 but none at step 1, while row 2 expects it
            // at steps 0, 1 and 2.
            bool expected = row <= 2 || ((row == 3 || row == 4 || row == 9) && step == 0);
            // A non-fatal check, so one wrong cell still lets the remaining ones of the 30 be
            // reported.
            EXPECT_EQ(hasText, expected) << "row " << row << " step " << step;
        }
}

} // namespace
