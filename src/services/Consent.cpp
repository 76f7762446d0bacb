// The consent dialog's start, fetch, answers and what they start.
#include "services/Consent.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "services/AdMediationManager.h"
#include "services/AndroidPermissionsUsage.h"
#include "state/SavedValues.h"

// Runs the consent dialog from its first display to the start of what depends on the answer. start
// fetches a text to show or falls back on PolicyText, and a stored acceptance closes the dialog at
// once. The two answer methods store 2 or 1, hide the object and pass the same number to
// InitEveryThingAfterConsent, which asks for permissions before it starts the adverts. All
// instances share firstRunOnly, so a later start in the same run sets up the text again only after
// a stored refusal.
bool Consent::firstRunOnly = true;

namespace {
const vt::ProcessReset resetFirstRun([] { Consent::firstRunOnly = true; });

// The consent text is a paragraph; a page or a file past this size is no consent text.
constexpr vt::WebLimits kTextLimits{5000, size_t{64} << 10};
} // namespace

// A case-sensitive substring search: "ahead" counts as a hit because it contains "head", while
// "DIV" does not.
bool Consent::looksLikeMarkup(std::string_view text) {
    for (std::string_view word : {"head", "div", "element", "script"})
        if (text.find(word) != std::string_view::npos) return true;
    return false;
}

bool Consent::isPlainText(std::string_view text) {
    if (text.empty()) return false;
    // Valid UTF-8 without control characters other than line breaks and tabs: anything else is a file that
    // was never meant to be read.
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of bytes that must follow; 4 stands for a byte
        // that cannot lead. For 0xC3 0xA9, 0xC3 >> 5 is 6, so one byte follows, and 0xA9 >> 6 is
        // 2, which marks it as a continuation.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        // The length test comes before the inner loop reads ahead, so a sequence cut off at the
        // end of the text is refused, not read past.
        if (extra == 4 || i + extra >= text.size()) return false;
        if (extra == 0 && c < 0x20 && c != '\n' && c != '\r' && c != '\t') return false;
        if (c == 0x7F) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

void Consent::log(std::string_view msg) {
    vt::Log::write("ConsentLog:" + std::string(msg));
}

int Consent::getConsentValue() {
    // 0 means no answer is stored yet, 1 declined and 2 accepted.
    int v = vt::Prefs::getInt(SavedValues::ConsentValue, 0);
    log("Consent Value is " + std::to_string(v));
    return v;
}

void Consent::setContentValue(int status) {
    SavedValues::setConsent(status);
    log("Consent Set to Status.");
}

void Consent::showText(const std::string& text) {
    // A plain string on a text widget: nothing in it is interpreted.
    if (vt::Text* t = mText.get()) t->text = text;
}

void Consent::enableAllButtons() {
    for (vt::GameObject* b : {AcceptButton.get(), DeclineButton.get(), PrivacyPolicyButton.get()})
        if (b) b->setActive(true);
}

void Consent::start() {
    if (vt::Text* h = Heading.get()) h->text = "Consent Required!";
    // The flag is tested first, so the first start of a run prepares the text whatever is stored,
    // even a 2.
    if (firstRunOnly || getConsentValue() == 1) {
        firstRunOnly = false;
        vt::WebService* web = world().service<vt::WebService>();
        if (web && web->reachable()) {
            startRoutine(GetTextFromWWW());
        } else {
            showText(PolicyText);
            enableAllButtons();
        }
    }
    if (getConsentValue() == 2) {
        gameObject().setActive(false);
        InitEveryThingAfterConsent(2);
    }
}

vt::Routine Consent::GetTextFromWWW() {
    // Needs a web service: the pointer is used unchecked here because start launches this routine
    // only after finding one.
    std::shared_ptr<vt::WebRequest> request =
        world().service<vt::WebService>()->getText(privacyTextLink, kTextLimits);
    std::shared_ptr<vt::AsyncOperation> op = request;
    co_await vt::WaitFor{op};
    if (!request->error().empty()) {
        vt::Log::write("There was");
        log("the consent text could not be fetched: " + request->error());
    } else if (!isPlainText(request->text())) {
        log("the fetched consent text is empty or not text, the built-in text is shown");
    } else if (!looksLikeMarkup(request->text())) {
        // Reached only by a text that passed every test; after a failed fetch, an unreadable text
        // or markup, PolicyText keeps what it held and is shown instead.
        PolicyText = request->text();
    }
    showText(PolicyText);
    enableAllButtons();
}

void Consent::ConsentAccepted() {
    // The answer is stored before anything is started, so code that reads the preference from here
    // on finds the new value.
    setContentValue(2);
    gameObject().setActive(false);
    InitEveryThingAfterConsent(2);
    log("Consent Accepted.");
}

void Consent::ConsentDeclined() {
    setContentValue(1);
    gameObject().setActive(false);
    InitEveryThingAfterConsent(1);
    log("Consent Declined.");
}

void Consent::PrivacyPolicy() {
    if (vt::WebService* web = world().service<vt::WebService>()) web->openLink(privacyLink);
}

void Consent::InitEveryThingAfterConsent(int ConsentValue) {
    AndroidPermissionsUsage::instance().InitiatePermissionsUsage();
    AdMediationManager* ads = AdMediationManager::Instance(&world());
    // A refusal starts the adverts too, with consent false; a number other than 1 or 2 leaves them
    // unstarted.
    if (ConsentValue == 2 || ConsentValue == 1) {
        bool consent = ConsentValue == 2;
        if (ads)
            ads->initilaizeAds(consent);
        else
            log("no advert manager in this run");
        log(consent ? "Status is True" : "Status is False");
    }
    log("Init with Value: " + std::to_string(ConsentValue));
}

void Consent::onApplicationQuit() {
    firstRunOnly = true;
    log("Consent Destroyed.");
}

VT_COMPONENT(Consent) {
    t.field("privacyLink", &Consent::privacyLink)
        .field("privacyTextLink", &Consent::privacyTextLink)
        .field("AcceptButton", &Consent::AcceptButton)
        .field("DeclineButton", &Consent::DeclineButton)
        .field("PrivacyPolicyButton", &Consent::PrivacyPolicyButton)
        .field("mText", &Consent::mText)
        .field("Heading", &Consent::Heading);
    t.method("ConsentAccepted", &Consent::ConsentAccepted)
        .method("ConsentDeclined", &Consent::ConsentDeclined)
        .method("PrivacyPolicy", &Consent::PrivacyPolicy);
}

VT_STATIC_CLASS(Consent) {
    t.field("firstRunOnly", &Consent::firstRunOnly);
}
