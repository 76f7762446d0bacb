// What screens call to show a rewarded video: the manager shows one, or the player is told none is ready.
#pragma once

#include "platform/core/Object.h"

#include <string>

class AdsUtility {
public:
    // The phone build's utility class that shows toasts; the desktop shows its own toast instead.
    static inline const std::string fullClassName = "com.qrv.consoliqrvutils.Utills";
    static inline const std::string noVideoMessage = "No Video is Availble, Please Try Later.";

    // `callback` should implement RewardedVideoListenrer; it is told when the reward is earned.
    static void showRewardedVideo(vt::Component* callback);
};
