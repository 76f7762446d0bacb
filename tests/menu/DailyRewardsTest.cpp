// The daily-reward screen: one claim per calendar day, days 1 to 7 paying 500 coins times the day, a missed
// day starting the week again, every claim saved at once and shown on the screen's own coin label.
#include "StoreSupport.h"

#include "menu/DailyRewards.h"
#include "platform/render/Offscreen.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/GameConstants.h"

using namespace vt;
using namespace vt::test;

namespace {

// Noon UTC of a day since 1970.
int64_t noonOfDay(int64_t day) {
    return day * 86400 + 12 * 3600;
}

struct RewardScreen : StoreWorld {
    int64_t now = noonOfDay(20600);
    DailyRewards* screen = nullptr;
    RewardScreen() {
        Calendar::setClock([this] { return now; });
        open();
    }
    void open() {
        GameObject* t = world.loadTemplate("templates/menu/DailyRewards.json");
        EXPECT_NE(t, nullptr);
        screen = world.instantiate(*t)->getComponent<DailyRewards>();
        frame();
    }
    std::string label() const { return screen->coinLabel->text; }
};

TEST(DailyRewards, OneClaimPerDayPaysTheDaysCoinsAndAMissedDayStartsAgain) {
    RewardScreen r;
    EXPECT_EQ(r.prefs.getInt(GameConstants::IsfirsttimeReward, 0), 1);
    EXPECT_EQ(r.label(), "0");
    // Day by day: +500, then a second claim that day pays nothing, ... up to day 7, then day 1 again.
    int expected = 0;
    for (int d = 1; d <= 8; ++d) {
        const int day = (d - 1) % 7 + 1;
        EXPECT_EQ(DailyRewards::claimableDay(), day);
        r.screen->Claim();
        expected += 500 * day;
        EXPECT_EQ(r.store->getCoins(), expected) << "day " << d;
        EXPECT_EQ(r.savedCoins(), expected) << "saved at once, day " << d;
        EXPECT_EQ(r.label(), std::to_string(expected));
        EXPECT_FALSE(r.screen->claimButton->interactable);
        r.screen->Claim();
        EXPECT_EQ(r.store->getCoins(), expected) << "one claim a day";
        r.now += 86400;
    }
    // Days 1 to 7 in a row paid 500 × 28, and the eighth was day 1 again.
    EXPECT_EQ(expected, 500 * 28 + 500);

    // Two days later: a day was missed, so the week starts over.
    r.now += 86400;
    EXPECT_EQ(DailyRewards::claimableDay(), 1);
    // The next claim comes with the next local calendar day, however few hours away it is.
    r.screen->Claim();
    const int64_t claimedOn = Calendar::today();
    while (Calendar::today() == claimedOn) {
        EXPECT_EQ(DailyRewards::claimableDay(), 0);
        r.now += 600;
    }
    EXPECT_EQ(DailyRewards::claimableDay(), 2);
    EXPECT_EQ(DailyRewards::coinsOfDay(0), 0);
    EXPECT_EQ(DailyRewards::coinsOfDay(8), 0);
}

TEST(DailyRewards, TheScreenShowsTheWeekWithTodayLit) {
    RewardScreen r;
    r.store->setCoins(1500);
    r.screen->Claim();
    r.now += 86400;
    r.world.destroy(&r.screen->gameObject());
    r.open();
    OffscreenRenderer target;
    if (!target.open(1280, 720)) GTEST_SKIP() << "no off-screen GL on this machine";
    target.render(r.world);
    PixelImage img = target.readPixels();
    ASSERT_TRUE(writePng(VT_BINARY_DIR "/daily_rewards.png", img));
    EXPECT_EQ(r.label(), "2000");
    // Day 1 claimed (green), day 2 today (gold), day 3 waiting (slate), sampled in each tile's lower part.
    auto at = [&](int day) {
        int x = 640 + (day - 4) * 130, y = 360 - 20 + 55;
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_GT(at(1)[1], at(1)[0]) << "green";
    EXPECT_GT(at(2)[0], at(2)[2] + 60) << "gold";
    EXPECT_GT(at(3)[2], at(3)[0]) << "slate";
}

} // namespace
