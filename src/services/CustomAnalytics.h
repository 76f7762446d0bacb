// The game's front to the analytics service: design events are sent only once the player has accepted
// the consent dialog.
#pragma once

#include <string>

class CustomAnalytics {
public:
    // The consent answer as last read from the preferences store; -1 until the first event of the run.
    static int ConsentValue;
    static constexpr int kConsentUnread = -1;

    static void logDesignEvent(const std::string& eventName);
    // Reads the stored answer until it has once been 2, then keeps it for the rest of the run.
    static int getConsentValue();
};
