// The rewarded-video button's path: show a video, or a toast when none can be shown.
#include "services/AdsUtility.h"

#include "platform/ads/Toast.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "services/AdMediationManager.h"

// Asks the manager for a video on behalf of `callback` and shows a toast when there is no manager
// or it shows nothing. The world is reached through `callback`, so without one only an already
// registered manager can serve, and no toast appears.
void AdsUtility::showRewardedVideo(vt::Component* callback) {
    vt::Log::write("Rewarded Button Clicked... showRewardedVideo");
    vt::World* world = callback ? &callback->world() : nullptr;
    AdMediationManager* manager = AdMediationManager::Instance(world);
    if (manager && manager->showRewardedAd(callback)) {
        vt::Log::write("Rewarded Button Clicked... IsRewardedVideoAvailable 4");
        return;
    }
    vt::Log::write("Rewarded Button Clicked... NotRewardedVideoAvailable 4");
    if (vt::ToastService* toast = world ? world->service<vt::ToastService>() : nullptr)
        toast->show(noVideoMessage);
}
