// The star-rating dialog of the main menu: taps, the thanks, the remembered key and the store page for the
// best ratings.
#include "MenuSupport.h"

#include "menu/StoreLinks.h"
#include "menu/handleRateUs.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/Button.h"

using namespace vt;
using namespace vt::test;

namespace {

// Each case builds its own MenuWorld, so the dialog is checked from zero stars with the submit
// button hidden until a star has been tapped.
TEST(HandleRateUs, TapsChooseStarsAndOnlyTheBestRatingsOpenTheStorePage) {
    struct Case {
        std::vector<int> taps;
        int stars;
        bool opensStore;
    };
    // The last tap wins: 3 then 1 ends at one star, 2 then 5 at five. Ratings of 1 and 3 stay
    // inside the game, while 5 opens the store page.
    for (const Case& c : {Case{{3, 1}, 1, false}, Case{{3}, 3, false}, Case{{2, 5}, 5, true}}) {
        SCOPED_TRACE(c.stars);
        MenuWorld w;
        w.menu->OpenRatingDialog();
        auto* rate = w.menu->transform().find("RateDialog")->gameObject().getComponent<handleRateUs>();
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->RateUs, "RateUS");
        EXPECT_EQ(rate->StarsRatted, 0);
        EXPECT_FALSE(rate->SubmitButton->activeSelf());
        for (int tap : c.taps) {
            rate->starCliked(tap);
            EXPECT_TRUE(Log::contains("SRRR:" + std::to_string(tap)));
        }
        EXPECT_EQ(rate->StarsRatted, c.stars);
        EXPECT_TRUE(rate->SubmitButton->activeSelf());
        Transform* stars = &rate->Stars->transform();
        ASSERT_EQ(stars->childCount(), 5);
        // With c.stars at 1 after a tap on 3, child 0 stays lit and children 1 and 2 must go back
        // to the unclicked picture.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stars->getChild(i)->gameObject().getComponent<Image>()->sprite,
                      i < c.stars ? rate->ClickedStar : rate->UnclickedStar)
                << i;

        rate->RateUsSubmit();
        EXPECT_FALSE(rate->RateUsBox->activeSelf());
        EXPECT_TRUE(rate->ThanksBox->activeSelf());
        EXPECT_FALSE(rate->RateUsButton->interactable);
        // The key is written whatever the rating, so low ratings are remembered too.
        EXPECT_EQ(Prefs::getInt("RateUS", 0), 1);
        const auto& opened = w.world().service<OfflineWeb>()->opened;
        // Comparing the whole list also catches a page opened twice.
        EXPECT_EQ(opened, c.opensStore ? std::vector<std::string>{StoreLinks::appDetailsPage()}
                                       : std::vector<std::string>{});
    }
}

} // namespace
