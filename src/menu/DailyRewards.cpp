// Daily rewards kept in the preferences store beside the game's own keys.
#include "menu/DailyRewards.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameConstants.h"
#include "state/SavedValues.h"

namespace {
constexpr int64_t kNeverClaimed = -2;
} // namespace

int DailyRewards::coinsOfDay(int d) {
    return d >= 1 && d <= kDays ? 500 * d : 0;
}

int DailyRewards::claimableDay() {
    const int64_t today = vt::Calendar::today();
    const int64_t last = vt::Prefs::getInt(kLastClaimKey, static_cast<int>(kNeverClaimed));
    if (last == today) return 0;
    // A day missed starts the week again; so does a clock set back before the last claim.
    if (last != today - 1) return 1;
    int next = vt::Prefs::getInt(kDayKey, 1);
    return next >= 1 && next <= kDays ? next : 1;
}

void DailyRewards::start() {
    // Remembered once shown, under the key the game state names.
    vt::Prefs::setInt(GameConstants::IsfirsttimeReward, 1);
    refresh();
}

void DailyRewards::Claim() {
    const int day = claimableDay();
    if (day == 0) return;
    const int64_t today = vt::Calendar::today();
    vt::Prefs::setInt(kDayKey, day % kDays + 1);
    vt::Prefs::setInt(kLastClaimKey, static_cast<int>(today));
    // Saved with the coins at once: a claim lost to a crash would be coins the player saw and lost.
    SavedValues::setCoinsAndSave(SavedValues::coins() + coinsOfDay(day));
    refresh();
}

void DailyRewards::Close() {
    world().destroy(&gameObject());
}

void DailyRewards::refresh() {
    if (vt::Text* label = coinLabel.get()) label->text = std::to_string(SavedValues::coins());
    const int day = claimableDay();
    if (vt::Button* b = claimButton.get()) b->interactable = day != 0;
    // Days before today's are done, today's is lit, the rest wait; after a claim the day paid stays lit.
    const int lit = day != 0 ? day : (vt::Prefs::getInt(kDayKey, 1) + kDays - 2) % kDays + 1;
    for (size_t i = 0; i < dayTiles.size(); ++i) {
        vt::Image* tile = dayTiles[i].get();
        if (!tile) continue;
        const int d = static_cast<int>(i) + 1;
        tile->color = d == lit  ? vt::Color{0.79f, 0.64f, 0.29f, 1}
                      : d < lit ? vt::Color{0.25f, 0.48f, 0.16f, 1}
                                : vt::Color{0.27f, 0.31f, 0.42f, 1};
    }
}

VT_COMPONENT(DailyRewards) {
    t.field("coinLabel", &DailyRewards::coinLabel)
        .field("claimButton", &DailyRewards::claimButton)
        .field("dayTiles", &DailyRewards::dayTiles);
    t.method("Claim", &DailyRewards::Claim).method("Close", &DailyRewards::Close);
}
