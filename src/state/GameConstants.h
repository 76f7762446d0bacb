// The game state that every component of every scene shares: current level, ninja and sword, what is
// unlocked, the in-level state, the per-level counters, scene names and the objective and cut-scene texts.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <array>
#include <cstddef>
#include <string>

// Every shared field once, in declaration order: type, name, initial value. The list makes the state record,
// whose defaults are a fresh process's values, the static names the game reads and writes, and the binding
// that scene data and scenario paths reach; a new field is one more line here.
#define VT_GAME_CONSTANTS_FIELDS(X)                                                                          \
    /* The daily-reward screen remembers under this key that it has been shown once. */                      \
    X(std::string, IsfirsttimeReward, "IsfirsttimeReward")                                                   \
    X(int, boostFactore, 0)                                                                                  \
    X(bool, isDungeonModeActivated, false)                                                                   \
    X(int, currentDungeonLevel, 0)                                                                           \
    X(bool, isShieldVisible, false)                                                                          \
    X(bool, isClawExist, false)                                                                              \
    X(bool, isUpMaskExist, false)                                                                            \
    X(bool, isDownMaskExist, false)                                                                          \
    X(bool, isTrackedByEnemy, false)                                                                         \
    X(bool, isLevelSelection, false)                                                                         \
    X(bool, isGamePlayVisited, false)                                                                        \
    X(int, currentSword, 0)                                                                                  \
    X(int, currentCharacter, 0)                                                                              \
    X(int, currentLevel, 0)                                                                                  \
    X(int, currentEpisode, 0)                                                                                \
    X(int, currentVehicle, 0)                                                                                \
    X(int, unlockedLevel, 0)                                                                                 \
    X(Flags<5>, characterUnlocked, true, false, false, false, false)                                         \
    X(Flags<4>, swordUnlocked, true, false, false, false)                                                    \
    X(int, CivillionDiedCounter, 0)                                                                          \
    X(int, EnemyDiedCounter, 0)                                                                              \
    X(int, EnemyDiedByArrowCounter, 0)                                                                       \
    X(int, EnemyDiedBySurrikenCounter, 0)                                                                    \
    X(int, TotalEnemyCounter, 0)                                                                             \
    X(std::string, currentScene, "MainMenu")                                                                 \
    X(GameState, currentGameState, GameState::GamePlay)                                                      \
    X(Texts<3>, dungeonTxts, "The best way to survive is to kill them all.",                                 \
      "The best way to survive is to kill all guards and Gladiators.",                                       \
      "The best way to survive is to kill them all.")                                                        \
    X(Texts<10>, objectiveTexts,                                                                             \
      "You're inside the Castle now! Kill the gate keepers and collect the arrows.",                         \
      "Kill the captain guards with bow & arrow and collect the surrikens.",                                 \
      "Takeout the other captain guards with surriken and collect the more arrows and surrikens.",           \
      "Collect the prison cell keys. Eliminate the 5 guards on the way.",                                    \
      "Help  the prisoners escape from jail. ", "Takeout 4 captain guards and collect the Spell book.",      \
      "Kill the captain guards guarding the castle from the towers.",                                        \
      "Kill King's personal gurads and collects the Treasure-Chest's key.",                                  \
      "Find and collect the Treasure-Chest",                                                                 \
      "Accept the final challenge, and kill all of guards and Gladiators.")                                  \
    X(TextTable, cutSceneTexts,                                                                              \
      {{"You're inside the Castle now! Move ahead and find your targets.",                                   \
        "These are the castle guards, you should kill them all.",                                            \
        "Warning! He is the captain guard, Use bow to kill him. Hint: Stay away from his sight."},           \
       {"Now, Use bow & arrow to kill captain guards and stay away from them.",                              \
        "Don't move ahead before killing him. Otherwise he'll see you.",                                     \
        "Kill him before you move forward."},                                                                \
       {"Kill him with surrikens and go upstairs!",                                                          \
        "Be aware! He'll catch you. So, Find another way to go up. ", "Kill him with surrikens!"},           \
       {"Kill any 5 guards and collect the lockup key from secret chamber of castle.", "", ""},              \
       {"Kill everyone who come into your way to Escape the prisoners. Good Luck!", "", ""},                 \
       {"", "", ""},                                                                                         \
       {"", "", ""},                                                                                         \
       {"", "", ""},                                                                                         \
       {"", "", ""},                                                                                         \
       {"Kill all of them and get the treasure chest. Best of Luck!", "", ""}})                              \
    X(Texts<1>, cutSceneDungeonTexts, "Kill all of them and get free coins. Best of Luck!")

// Keeps one process-wide State and offers each of its fields as a static reference, so any code
// can read or change the shared values without holding an instance. The field list is expanded
// twice inside the class: first into the members of State with their defaults, then into
// references of the same names bound to the live object. GameConstants.cpp defines that object,
// expands the list a third time to bind each field by name, and registers reset to run between
// runs. Nothing here guards against access from several threads.
class GameConstants : public vt::Component {
public:
    // The values run from 0 without gaps and in the same order as the name table at the end of the
    // file. A new state goes at the end, with its name added there, so that existing numbers keep
    // their meaning.
    enum class GameState {
        GamePlay = 0,
        LevelCompleted = 1,
        LevelFailed = 2,
        LevelPaused = 3,
        LevelObjective = 4
    };

    // The same text is the initial value of currentScene in the field list; change both together,
    // or a fresh process starts with a scene name that no longer matches this constant.
    static inline const std::string MAIN_SCREEN = "MainMenu";
    static inline const std::string GAMEPLAY_SCREEN = "Mec_CharSys_01";
    static inline const std::string LOADING_SCREEN = "Loading";
    static constexpr int Total_Levels_In_Game = 9;
    static constexpr float Shield_Time = 120.0f;
    // The maker's privacy page; a setting that the main menu opens.
    static inline const std::string Game_PrivacyPolicy_URL = "https://quillfen.games/vanteroth/privacy";
    static inline const std::string Game_Package_Name = "com.quillfen.vanteroth";

    // These aliases keep commas out of the field list's type column. Written there as
    // std::array<bool, 5>, the type would be split at its comma into two macro arguments, whereas
    // Flags<5> stays one. They must be declared before the list is expanded below.
    template <std::size_t N> using Flags = std::array<bool, N>;
    // Entries left out of an initialiser become empty strings and entries beyond N do not compile,
    // so a longer text list needs its N raised in the field list too.
    template <std::size_t N> using Texts = std::array<std::string, N>;
    using TextTable = std::array<Texts<3>, 10>;

    // The whole shared state; a default-constructed one is a fresh process's.
    struct State {
// Everything after the name is gathered into __VA_ARGS__ and put back between braces, commas
// included. The line for swordUnlocked becomes Flags<4> swordUnlocked{true, false, false, false};
// and the one for currentLevel becomes int currentLevel{0}; which is how one macro serves plain
// numbers, arrays and the nested text table.
#define VT_GAME_CONSTANTS_MEMBER(type, name, ...) type name{__VA_ARGS__};
        // The members take the order of the list. Braces also refuse narrowing, so a default of
        // 1.5 for an int field stops the build instead of being cut to 1.
        VT_GAME_CONSTANTS_FIELDS(VT_GAME_CONSTANTS_MEMBER)
#undef VT_GAME_CONSTANTS_MEMBER
    };
    // The one live state, for the whole process and every scene.
    static State state;
    // Back to a fresh process's state, in one assignment.
    static void reset() {
        // Assigns into the existing object instead of replacing it, so its address stays the same
        // and the references below remain bound to live fields. After a game at currentLevel 7
        // with three characters unlocked, this gives level 0 and only the first character
        // unlocked.
        state = State{};
    }

    // The game reads and writes the fields by their own names: GameConstants::currentLevel.
#define VT_GAME_CONSTANTS_NAME(type, name, ...) static inline type& name = state.name;
    // For currentLevel this yields static inline int& currentLevel = state.currentLevel; so a
    // write through either name is seen through both. Being inline, each reference is a single
    // object across all source files that include the header. The binding needs only the address
    // of state, but reading a value during static initialisation needs state to have been
    // constructed first.
    VT_GAME_CONSTANTS_FIELDS(VT_GAME_CONSTANTS_NAME)
#undef VT_GAME_CONSTANTS_NAME
};

// Stands after the class because it needs the nested enum to be declared.
template <> struct vt::EnumNames<GameConstants::GameState> {
    // Each name sits at the index equal to its enum value: LevelPaused is 3 and names[3] is
    // "LevelPaused". A new state needs both a name in the matching place and a larger array size;
    // if only the size grows, the last entry is a null pointer.
    static constexpr std::array<const char*, 5> names{"GamePlay", "LevelCompleted", "LevelFailed",
                                                      "LevelPaused", "LevelObjective"};
};
