// The daily-reward screen: seven days of coins in a row, one claim per calendar day, 500 coins times the
// day's number, saved at once, with its own coin label.
#pragma once

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace vt {
class Text;
class Image;
class Button;
} // namespace vt

class DailyRewards : public vt::Component {
public:
    static constexpr int kDays = 7;
    static inline const std::string kDayKey = "DailyRewardDay";
    static inline const std::string kLastClaimKey = "DailyRewardLastClaim";

    vt::Ref<vt::Text> coinLabel;
    vt::Ref<vt::Button> claimButton;
    // One tile per day, in order; each has a Label text child.
    std::vector<vt::Ref<vt::Image>> dayTiles;

    // The day (1 to 7) that a claim today would pay, or 0 when today's reward was already claimed.
    static int claimableDay();
    // The coins of day d: 500 × d for 1 to 7, else nothing.
    static int coinsOfDay(int d);

    void start() override;
    // Pays today's reward once; a second claim on the same day pays nothing.
    void Claim();
    void Close();

private:
    void refresh();
};
