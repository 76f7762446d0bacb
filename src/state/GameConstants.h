// The game state that every component of every scene shares: current level, ninja and sword, what is
// unlocked, the in-level state, the per-level counters, scene names and the objective and cut-scene texts.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <array>
#include <string>

class GameConstants : public vt::Component {
public:
    enum class GameState {
        GamePlay = 0,
        LevelCompleted = 1,
        LevelFailed = 2,
        LevelPaused = 3,
        LevelObjective = 4
    };

    static inline const std::string MAIN_SCREEN = "MainMenu";
    static inline const std::string GAMEPLAY_SCREEN = "Mec_CharSys_01";
    static inline const std::string LOADING_SCREEN = "Loading";
    static constexpr int Total_Levels_In_Game = 9;
    static constexpr float Shield_Time = 120.0f;
    // The maker's privacy page; a setting that the main menu opens.
    static inline const std::string Game_PrivacyPolicy_URL = "https://quillfen.games/vanteroth/privacy";
    static inline const std::string Game_Package_Name = "com.quillfen.vanteroth";

    static std::string IsfirsttimeReward;
    static int boostFactore;
    static bool isDungeonModeActivated;
    static int currentDungeonLevel;
    static bool isShieldVisible;
    static bool isClawExist;
    static bool isUpMaskExist;
    static bool isDownMaskExist;
    static bool isTrackedByEnemy;
    static bool isLevelSelection;
    static bool isGamePlayVisited;
    static int currentSword;
    static int currentCharacter;
    static int currentLevel;
    static int currentEpisode;
    static int currentVehicle;
    static int unlockedLevel;
    static std::array<bool, 5> characterUnlocked;
    static std::array<bool, 4> swordUnlocked;
    static int CivillionDiedCounter;
    static int EnemyDiedCounter;
    static int EnemyDiedByArrowCounter;
    static int EnemyDiedBySurrikenCounter;
    static int TotalEnemyCounter;
    static std::string currentScene;
    static GameState currentGameState;
    static std::array<std::string, 3> dungeonTxts;
    static std::array<std::string, 10> objectiveTexts;
    static std::array<std::array<std::string, 3>, 10> cutSceneTexts;
    static std::array<std::string, 1> cutSceneDungeonTexts;

    // Gives every static field its initial value, as the first use of the class does; tests call it to start
    // each case from a fresh process's state.
    static void initialiseStatics();
};

template <> struct vt::EnumNames<GameConstants::GameState> {
    static constexpr std::array<const char*, 5> names{"GamePlay", "LevelCompleted", "LevelFailed",
                                                      "LevelPaused", "LevelObjective"};
};
