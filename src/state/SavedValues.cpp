// Readers and writers of the saved keys.
#include "state/SavedValues.h"

#include "platform/prefs/Prefs.h"
#include "state/GameConstants.h"

#include <algorithm>

using vt::Prefs;

// Keeps the player's progress in the preferences store and mirrors the unlocked level and ninja
// ownership into GameConstants. The readers supply defaults and limit or test what they find,
// while the writers store what they are given. The coin, level and ninja writers also save;
// setFlag and setConsent leave Prefs::save to the caller.
int SavedValues::coins() {
    return std::max(0, Prefs::getInt(coinsInHand, 0));
}

void SavedValues::setCoinsAndSave(int value) {
    Prefs::setInt(coinsInHand, value);
    Prefs::save();
}

int SavedValues::refreshUnlockedLevel() {
    int v = Prefs::getInt(unlockedLevel_ep, GameConstants::unlockedLevel);
    GameConstants::unlockedLevel = std::clamp(v, 0, GameConstants::Total_Levels_In_Game);
    return GameConstants::unlockedLevel;
}

void SavedValues::saveUnlockedLevel(int level) {
    Prefs::setInt(unlockedLevel_ep, level);
    Prefs::save();
}

void SavedValues::saveNinjaOwned(int i) {
    Prefs::setInt(ninjaKey(i), 1);
    Prefs::save();
}

// Slot 0 ignores the store and needs a non-empty list.
void SavedValues::loadCharacterUnlocked() {
    auto& owned = GameConstants::characterUnlocked;
    for (size_t i = 1; i < owned.size(); ++i) owned[i] = Prefs::getInt(ninjaKey(static_cast<int>(i)), 0) == 1;
    owned[0] = true;
}

bool SavedValues::flag(const std::string& key) {
    return Prefs::getInt(key, 0) == 1;
}

void SavedValues::setFlag(const std::string& key) {
    Prefs::setInt(key, 1);
}

int SavedValues::consent() {
    return std::clamp(Prefs::getInt(ConsentValue, 0), 0, 2);
}

void SavedValues::setConsent(int value) {
    Prefs::setInt(ConsentValue, value);
}
