// Initial values of the shared game state and its text tables.
#include "state/GameConstants.h"

std::string GameConstants::IsfirsttimeReward;
int GameConstants::boostFactore;
bool GameConstants::isDungeonModeActivated;
int GameConstants::currentDungeonLevel;
bool GameConstants::isShieldVisible;
bool GameConstants::isClawExist;
bool GameConstants::isUpMaskExist;
bool GameConstants::isDownMaskExist;
bool GameConstants::isTrackedByEnemy;
bool GameConstants::isLevelSelection;
bool GameConstants::isGamePlayVisited;
int GameConstants::currentSword;
int GameConstants::currentCharacter;
int GameConstants::currentLevel;
int GameConstants::currentEpisode;
int GameConstants::currentVehicle;
int GameConstants::unlockedLevel;
std::array<bool, 5> GameConstants::characterUnlocked;
std::array<bool, 4> GameConstants::swordUnlocked;
int GameConstants::CivillionDiedCounter;
int GameConstants::EnemyDiedCounter;
int GameConstants::EnemyDiedByArrowCounter;
int GameConstants::EnemyDiedBySurrikenCounter;
int GameConstants::TotalEnemyCounter;
std::string GameConstants::currentScene;
GameConstants::GameState GameConstants::currentGameState;
std::array<std::string, 3> GameConstants::dungeonTxts;
std::array<std::string, 10> GameConstants::objectiveTexts;
std::array<std::array<std::string, 3>, 10> GameConstants::cutSceneTexts;
std::array<std::string, 1> GameConstants::cutSceneDungeonTexts;

void GameConstants::initialiseStatics() {
    // The daily-reward screen remembers under this key that it has been shown once.
    IsfirsttimeReward = "IsfirsttimeReward";
    boostFactore = 0;
    isDungeonModeActivated = false;
    currentDungeonLevel = 0;
    isShieldVisible = false;
    isClawExist = false;
    isUpMaskExist = false;
    isDownMaskExist = false;
    isTrackedByEnemy = false;
    isLevelSelection = false;
    isGamePlayVisited = false;
    currentSword = 0;
    currentCharacter = 0;
    currentLevel = 0;
    currentEpisode = 0;
    currentVehicle = 0;
    unlockedLevel = 0;
    characterUnlocked = {true, false, false, false, false};
    swordUnlocked = {true, false, false, false};
    CivillionDiedCounter = 0;
    EnemyDiedCounter = 0;
    EnemyDiedByArrowCounter = 0;
    EnemyDiedBySurrikenCounter = 0;
    TotalEnemyCounter = 0;
    currentScene = "MainMenu";
    currentGameState = GameState::GamePlay;
    dungeonTxts = {"The best way to survive is to kill them all.",
                   "The best way to survive is to kill all guards and Gladiators.",
                   "The best way to survive is to kill them all."};
    objectiveTexts = {
        "You're inside the Castle now! Kill the gate keepers and collect the arrows.",
        "Kill the captain guards with bow & arrow and collect the surrikens.",
        "Takeout the other captain guards with surriken and collect the more arrows and surrikens.",
        "Collect the prison cell keys. Eliminate the 5 guards on the way.",
        "Help  the prisoners escape from jail. ",
        "Takeout 4 captain guards and collect the Spell book.",
        "Kill the captain guards guarding the castle from the towers.",
        "Kill King's personal gurads and collects the Treasure-Chest's key.",
        "Find and collect the Treasure-Chest",
        "Accept the final challenge, and kill all of guards and Gladiators.",
    };
    cutSceneTexts = {{
        {"You're inside the Castle now! Move ahead and find your targets.",
         "These are the castle guards, you should kill them all.",
         "Warning! He is the captain guard, Use bow to kill him. Hint: Stay away from his sight."},
        {"Now, Use bow & arrow to kill captain guards and stay away from them.",
         "Don't move ahead before killing him. Otherwise he'll see you.",
         "Kill him before you move forward."},
        {"Kill him with surrikens and go upstairs!",
         "Be aware! He'll catch you. So, Find another way to go up. ", "Kill him with surrikens!"},
        {"Kill any 5 guards and collect the lockup key from secret chamber of castle.", "", ""},
        {"Kill everyone who come into your way to Escape the prisoners. Good Luck!", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"Kill all of them and get the treasure chest. Best of Luck!", "", ""},
    }};
    cutSceneDungeonTexts = {"Kill all of them and get free coins. Best of Luck!"};
}

namespace {
// The first use of the class in a run is the start of the process.
const bool staticsReady = (GameConstants::initialiseStatics(), true);
} // namespace

VT_COMPONENT(GameConstants) {}

VT_STATIC_CLASS(GameConstants) {
    t.field("IsfirsttimeReward", &GameConstants::IsfirsttimeReward);
    t.field("boostFactore", &GameConstants::boostFactore);
    t.field("isDungeonModeActivated", &GameConstants::isDungeonModeActivated);
    t.field("currentDungeonLevel", &GameConstants::currentDungeonLevel);
    t.field("isShieldVisible", &GameConstants::isShieldVisible);
    t.field("isClawExist", &GameConstants::isClawExist);
    t.field("isUpMaskExist", &GameConstants::isUpMaskExist);
    t.field("isDownMaskExist", &GameConstants::isDownMaskExist);
    t.field("isTrackedByEnemy", &GameConstants::isTrackedByEnemy);
    t.field("isLevelSelection", &GameConstants::isLevelSelection);
    t.field("isGamePlayVisited", &GameConstants::isGamePlayVisited);
    t.field("currentSword", &GameConstants::currentSword);
    t.field("currentCharacter", &GameConstants::currentCharacter);
    t.field("currentLevel", &GameConstants::currentLevel);
    t.field("currentEpisode", &GameConstants::currentEpisode);
    t.field("currentVehicle", &GameConstants::currentVehicle);
    t.field("unlockedLevel", &GameConstants::unlockedLevel);
    t.field("characterUnlocked", &GameConstants::characterUnlocked);
    t.field("swordUnlocked", &GameConstants::swordUnlocked);
    t.field("CivillionDiedCounter", &GameConstants::CivillionDiedCounter);
    t.field("EnemyDiedCounter", &GameConstants::EnemyDiedCounter);
    t.field("EnemyDiedByArrowCounter", &GameConstants::EnemyDiedByArrowCounter);
    t.field("EnemyDiedBySurrikenCounter", &GameConstants::EnemyDiedBySurrikenCounter);
    t.field("TotalEnemyCounter", &GameConstants::TotalEnemyCounter);
    t.field("currentScene", &GameConstants::currentScene);
    t.field("currentGameState", &GameConstants::currentGameState);
    t.field("dungeonTxts", &GameConstants::dungeonTxts);
    t.field("objectiveTexts", &GameConstants::objectiveTexts);
    t.field("cutSceneTexts", &GameConstants::cutSceneTexts);
    t.field("cutSceneDungeonTexts", &GameConstants::cutSceneDungeonTexts);
}
