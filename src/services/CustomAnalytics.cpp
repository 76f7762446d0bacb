// Consent-gated design events.
#include "services/CustomAnalytics.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Registry.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Analytics.h"
#include "state/SavedValues.h"

#include <exception>

// Gates analytics events on the stored consent answer. logDesignEvent asks getConsentValue before
// each event and sends only on a 2; otherwise the event is dropped with a log line. A standard
// exception from the store or the service ends in the log and does not reach the caller.
int CustomAnalytics::ConsentValue = kConsentUnread;

namespace {
// A new run reads the player's answer afresh.
const vt::ProcessReset resetConsent([] { CustomAnalytics::ConsentValue = CustomAnalytics::kConsentUnread; });
} // namespace

int CustomAnalytics::getConsentValue() {
    // -1, 0 and 1 are all read again, so an acceptance given after a refusal counts from the next
    // event.
    if (ConsentValue <= 1) ConsentValue = vt::Prefs::getInt(SavedValues::ConsentValue, 0);
    return ConsentValue;
}

void CustomAnalytics::logDesignEvent(const std::string& eventName) {
    try {
        if (getConsentValue() == 2) {
            vt::Analytics::logEvent(eventName);
            vt::Log::write("Analytics: " + eventName);
        } else {
            vt::Log::write("Analytics: Cant LogEvent: Consent is Not Given...");
        }
    } catch (const std::exception& e) {
        vt::Log::write(std::string("Analytics: Error in Analytics: ") + e.what());
    }
}

VT_STATIC_CLASS(CustomAnalytics) {
    t.field("ConsentValue", &CustomAnalytics::ConsentValue);
}
