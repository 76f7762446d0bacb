// Fuzz target: any bytes as the fetched consent text must end with the buttons shown and either exactly
// those bytes (plain text without markup words) or the built-in text on the dialog, never a crash.
#include "FuzzSupport.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "services/Consent.h"

#include <cstdlib>

namespace {

// A network that answers every request at once with the input.
class ServedWeb : public vt::WebService {
public:
    std::string body;
    std::shared_ptr<vt::WebRequest> getText(const std::string& url, vt::WebLimits) override {
        return vt::WebRequest::answered(url, body, "");
    }
    bool reachable() const override { return true; }
    bool openLink(const std::string&) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    vt::resetProcessState();
    vt::Assets::setRoot(VT_DEFAULT_ASSET_ROOT);
    vt::PrefsStore prefs;
    vt::Prefs::use(&prefs);
    {
        vt::World world;
        auto& web = world.addSystem<ServedWeb>();
        web.body = std::string(vt::fuzz::text(data, size));
        vt::GameObject* t = world.loadTemplate("templates/services/Consent.json");
        if (!t) std::abort();
        Consent* c = world.instantiate(*t)->getComponent<Consent>();
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);
        bool taken = Consent::isPlainText(web.body) && !Consent::looksLikeMarkup(web.body);
        if (c->mText->text != (taken ? web.body : Consent::kBuiltInText)) std::abort();
        if (!c->AcceptButton->activeSelf() || !c->DeclineButton->activeSelf()) std::abort();
    }
    vt::Prefs::use(nullptr);
    return 0;
}
