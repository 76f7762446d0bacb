// The consent dialog: asks once for consent to tracking and personalised adverts, shows a text fetched from
// the web as plain text (or the built-in one), stores the answer and starts the advert manager with it.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>
#include <string_view>

namespace vt {
class Text;
}

class Consent : public vt::Component {
public:
    static inline const std::string kBuiltInText =
        "To make this game more fun to you we track how to play it. For example we track when you complete "
        "or "
        "Fail a specific level /tWe also want to show you some personalized Advertisements but we need yout "
        "consent for it. Please make a choice.";
    // A fetched text is taken only without these words, which mark a web page rather than plain text.
    static bool looksLikeMarkup(std::string_view text);
    // Non-empty valid UTF-8 with no control characters but line breaks and tabs.
    static bool isPlainText(std::string_view text);

    std::string privacyLink;
    std::string privacyTextLink;
    // True until the dialog has started once in this run.
    static bool firstRunOnly;
    vt::Ref<vt::GameObject> AcceptButton;
    vt::Ref<vt::GameObject> DeclineButton;
    vt::Ref<vt::GameObject> PrivacyPolicyButton;
    vt::Ref<vt::Text> mText;
    vt::Ref<vt::Text> Heading;

    void start() override;
    void onApplicationQuit() override;

    void ConsentAccepted();
    void ConsentDeclined();
    void PrivacyPolicy();
    int getConsentValue();
    void setContentValue(int status);
    void InitEveryThingAfterConsent(int ConsentValue);
    vt::Routine GetTextFromWWW();
    void enableAllButtons();
    static void log(std::string_view msg);

    const std::string& policyText() const { return PolicyText; }

private:
    void showText(const std::string& text);
    std::string PolicyText = kBuiltInText;
};
