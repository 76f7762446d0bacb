// The keys the game keeps in the preferences store, with their defaults, and the readers and writers that
// the menus, the HUD, the coin store and the consent dialog share.
#pragma once

#include <string>

class SavedValues {
public:
    static inline const std::string coinsInHand = "coinsInHand";
    static inline const std::string unlockedLevel_ep = "unlockedLevel_ep";
    static inline const std::string NinjaClaw = "NinjaClaw";
    static inline const std::string NinjaUpMask = "NinjaUpMask";
    static inline const std::string NinjaDownMash = "NinjaDownMash";
    static inline const std::string PriestIntroduced = "PriestIntroduced";
    static inline const std::string ConsentValue = "ConsentValue";
    static inline const std::string RateUS = "RateUS";
    static constexpr int ninjaCount = 5;
    static constexpr int swordCount = 4;

    // "Ninja" + i and "NinjaSword" + i, the index in decimal with no separator.
    static std::string ninjaKey(int i) { return "Ninja" + std::to_string(i); }
    static std::string ninjaSwordKey(int i) { return "NinjaSword" + std::to_string(i); }

    // The coin balance, never below 0; the coin store writes it through with a save.
    static int coins();
    static void setCoinsAndSave(int coins);

    // The highest playable story level, read with the in-memory value as the default and copied into
    // GameConstants::unlockedLevel; a hand-edited value outside 0..9 is clamped.
    static int refreshUnlockedLevel();
    static void saveUnlockedLevel(int level);

    // Ninja i (1..4) is owned; ninja 0 always is.
    static void saveNinjaOwned(int i);
    // Rebuilds GameConstants::characterUnlocked from the ninja keys.
    static void loadCharacterUnlocked();

    // A flag key holds 1 once set; anything else reads as not set.
    static bool flag(const std::string& key);
    static void setFlag(const std::string& key);

    // The consent answer: 0 not answered, 1 declined, 2 accepted.
    static int consent();
    static void setConsent(int value);
};
