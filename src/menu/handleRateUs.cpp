// Star taps and the submit of the rating dialog.
#include "menu/handleRateUs.h"

#include "menu/StoreLinks.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

// Keeps the chosen star count in StarsRatted between tap and submit. A tap stores it, repaints the
// row and reveals the submit button; submit swaps the rating box for the thanks box and may open
// the store page. Enabling the dialog clears the count and the stars.
void handleRateUs::paintStars(int chosen) {
    vt::GameObject* stars = Stars.get();
    if (!stars) return;
    // Relies on child order: with 3 chosen, children 0 to 2 get ClickedStar and the rest
    // UnclickedStar. Children without an image are skipped.
    for (int i = 0; i < stars->transform().childCount(); ++i)
        if (auto* img = stars->transform().getChild(i)->gameObject().getComponent<vt::Image>())
            img->sprite = i < chosen ? ClickedStar : UnclickedStar;
}

void handleRateUs::onEnable() {
    StarsRatted = 0;
    paintStars(0);
}

void handleRateUs::starCliked(int index) {
    if (vt::GameObject* submit = SubmitButton.get()) submit->setActive(true);
    // Counts from 1, since paintStars fills this many stars.
    StarsRatted = index;
    paintStars(index);
    vt::Log::write("SRRR:" + std::to_string(StarsRatted));
}

void handleRateUs::RateUsSubmit() {
    // The button is disabled and the preference written whatever the number of stars, even when no
    // store page opens.
    if (vt::Button* b = RateUsButton.get()) b->interactable = false;
    // Written without a save: the next save of any screen makes it permanent.
    vt::Prefs::setInt(RateUs, 1);
    if (vt::GameObject* box = RateUsBox.get()) box->setActive(false);
    if (vt::GameObject* box = ThanksBox.get()) box->setActive(true);
    // Comes after the boxes are swapped, so the thanks show even without a web service.
    if (StarsRatted > 3)
        if (vt::WebService* web = world().service<vt::WebService>())
            web->openLink(StoreLinks::appDetailsPage());
}

VT_COMPONENT(handleRateUs) {
    t.field("ClickedStar", &handleRateUs::ClickedStar)
        .field("UnclickedStar", &handleRateUs::UnclickedStar)
        .field("StarsRatted", &handleRateUs::StarsRatted)
        .field("Stars", &handleRateUs::Stars)
        .field("RateUsBox", &handleRateUs::RateUsBox)
        .field("ThanksBox", &handleRateUs::ThanksBox)
        .field("RateUsButton", &handleRateUs::RateUsButton)
        .field("SubmitButton", &handleRateUs::SubmitButton)
        .field("RateUs", &handleRateUs::RateUs);
    t.method("starCliked", &handleRateUs::starCliked).method("RateUsSubmit", &handleRateUs::RateUsSubmit);
}
