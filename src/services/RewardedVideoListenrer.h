// Who is told that the player has earned the reward of a rewarded video that they asked for.
#pragma once

class RewardedVideoListenrer {
public:
    virtual ~RewardedVideoListenrer() = default;
    // Called once per video whose reward was earned.
    virtual void RewardedVideoComplete() = 0;
};
