// The five-star rating dialog: a tap chooses the stars, submit thanks the player, remembers that the game
// was rated and, for four or five stars, opens the game's store page to rate it there.
#pragma once

#include "platform/core/Object.h"

#include <string>

namespace vt {
class Button;
}

class handleRateUs : public vt::Component {
public:
    std::string ClickedStar;
    std::string UnclickedStar;
    int StarsRatted = 0;
    // The five star images, left to right.
    vt::Ref<vt::GameObject> Stars;
    vt::Ref<vt::GameObject> RateUsBox;
    vt::Ref<vt::GameObject> ThanksBox;
    vt::Ref<vt::Button> RateUsButton;
    vt::Ref<vt::GameObject> SubmitButton;
    // The preferences key under which the rating is remembered.
    std::string RateUs;

    void onEnable() override;
    void starCliked(int index);
    void RateUsSubmit();

private:
    void paintStars(int chosen);
};
