// The consent dialog: its start-up by stored answer and first run, the fetched text and its rejections,
// the answers and what they start, against a real libcurl fetch from a server on 127.0.0.1.
#include "services/Consent.h"
#include "common/LocalHttpServer.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/AdMediationManager.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace vt;

namespace {

// The type parameter picks the web service: OfflineWeb for tests that need no network, CurlWeb for
// real transfers. Adverts go to a recording network in both.
template <class Web> struct ConsentWorld {
    // Declared before the world so that it is destroyed after it; objects in the world can read
    // their preferences until they are gone.
    PrefsStore prefs;
    World world;
    UiSystem& ui = world.addSystem<UiSystem>(world);
    Web& web = world.addSystem<Web>();
    RecordingAdNetwork& adverts = world.addSystem<RecordingAdNetwork>();
    AdMediationManager* manager = nullptr;

    ConsentWorld() {
        resetProcessState();
        Log::setEcho(false);
        Log::clearCapture();
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        // Has to come before the manager and the dialog exist, so that they read and write this
        // test's store.
        Prefs::use(&prefs);
        ui.setScreenSize(1280, 720);
        manager = world.instantiate(*world.loadTemplate("templates/services/AdMediationManager.json"))
                      ->getComponent<AdMediationManager>();
    }
    ~ConsentWorld() {
        resetProcessState();
        // Takes the global pointer back before the store it points to is destroyed.
        Prefs::use(nullptr);
    }
    // The dialog as a scene would build it, its text address pointing where the test says.
    Consent& dialog(const std::string& textLink = "") {
        GameObject* t = world.loadTemplate("templates/services/Consent.json");
        GameObject* copy = world.instantiate(*t);
        Consent* c = copy->getComponent<Consent>();
        // Must happen before the frame below, in which the dialog starts and begins its fetch. An
        // empty argument leaves the template's own address in place.
        if (!textLink.empty()) c->privacyTextLink = textLink;
        world.frame(1.0f / 60);
        return *c;
    }
    void frame() { world.frame(1.0f / 60); }
    // Runs frames until the buttons show, at most `seconds` of wall time; the longest frame in milliseconds.
    double untilButtons(Consent& c, double seconds) {
        double longest = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Ends on the buttons or on the deadline, whichever comes first. The return value doesn't
        // tell which, so the caller has to check the buttons again.
        while (!buttonsShown(c) && std::chrono::steady_clock::now() < end) {
            // Only the frame itself is timed; the sleep at the end of the loop stays out of the
            // measurement.
            auto t0 = std::chrono::steady_clock::now();
            frame();
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // Keeps the loop from spinning and gives the transfer and the local server time to
            // make progress.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return longest;
    }
    // Looks at each button's own flag and not at its parents. Buttons can therefore count as shown
    // on a dialog that is itself hidden, as with stored answer 2 on a first run.
    static bool buttonsShown(Consent& c) {
        return c.AcceptButton->activeSelf() && c.DeclineButton->activeSelf() &&
               c.PrivacyPolicyButton->activeSelf();
    }
};

// Covers three stored values, each with and without a first run. A stored 2 hides the dialog and
// starts the adverts at once; 0 and 1 leave it open and the adverts waiting. Text and buttons come
// up at start for a stored 1, and for the others only on a first run.
TEST(Consent, StartUpFollowsTheStoredAnswerAndTheFirstRun) {
    struct Case {
        int stored;
        bool firstRun;
        bool textAndButtons, hidden, advertsStarted;
    } cases[] = {
        // Offline, so a first run shows the built-in text at once, also on a dialog that then hides itself.
        {0, true, true, false, false},  {0, false, false, false, false}, {1, true, true, false, false},
        {1, false, true, false, false}, {2, true, true, true, true},     {2, false, false, true, true},
    };
    for (const auto& c : cases) {
        ConsentWorld<OfflineWeb> w;
        // Both inputs are read while the dialog starts, so they have to be set before it is made.
        w.prefs.setInt("ConsentValue", c.stored);
        Consent::firstRunOnly = c.firstRun;
        Consent& d = w.dialog();
        std::string what = "stored " + std::to_string(c.stored) + " first run " + std::to_string(c.firstRun);
        EXPECT_EQ(d.Heading->text, "Consent Required!") << what;
        EXPECT_EQ(w.buttonsShown(d), c.textAndButtons) << what;
        EXPECT_EQ(d.mText->text, c.textAndButtons ? Consent::kBuiltInText : "") << what;
        EXPECT_EQ(!d.gameObject().activeSelf(), c.hidden) << what;
        EXPECT_EQ(w.manager->isInitialized(), c.advertsStarted) << what;
        // The start clears the flag whatever it was and whatever the stored answer, so a later
        // dialog in the same run doesn't count as a first run.
        EXPECT_FALSE(Consent::firstRunOnly) << what;
        EXPECT_TRUE(Log::contains("ConsentLog:Consent Value is " + std::to_string(c.stored))) << what;
    }
}

TEST(Consent, AcceptingStoresTheAnswerAndStartsAdvertsWithConsent) {
    struct Case {
        // The handler is called through a member pointer, which lets one loop check both answers
        // in the same way.
        void (Consent::*button)();
        int stored;
        bool consent;
        std::string status, done;
    } cases[] = {{&Consent::ConsentAccepted, 2, true, "Status is True", "Consent Accepted."},
                 {&Consent::ConsentDeclined, 1, false, "Status is False", "Consent Declined."}};
    for (const auto& c : cases) {
        ConsentWorld<OfflineWeb> w;
        Consent& d = w.dialog();
        (d.*c.button)();
        EXPECT_EQ(w.prefs.getInt("ConsentValue", 0), c.stored);
        EXPECT_FALSE(d.gameObject().activeSelf());
        EXPECT_TRUE(w.manager->isInitialized());
        EXPECT_EQ(w.adverts.consents().at("flag-network"), c.consent);
        const auto& lines = Log::captured();
        // Gives the position of the first line that matches exactly, or the number of lines when
        // there is none. Since each comparison below is strict and the chain ends with a check
        // against that number, a missing line fails the test just as a wrong order does.
        auto at = [&](const std::string& l) {
            return std::find(lines.begin(), lines.end(), l) - lines.begin();
        };
        EXPECT_LT(at("Permissions:: Inititiating Permissions "), at("ConsentLog:" + c.status));
        EXPECT_LT(at("Permissions:: Permissions are Granted."), at("ConsentLog:" + c.status));
        EXPECT_LT(at("ConsentLog:" + c.status),
                  at("ConsentLog:Init with Value: " + std::to_string(c.stored)));
        EXPECT_LT(at("ConsentLog:Init with Value: " + std::to_string(c.stored)),
                  static_cast<std::ptrdiff_t>(lines.size()));
        EXPECT_EQ(lines.back(), "ConsentLog:" + c.done);
    }
}

TEST(Consent, TheDialogShowsItsHeadingTextAndThreeButtons) {
    ConsentWorld<OfflineWeb> w;
    w.dialog();
    w.frame();
    OffscreenRenderer target;
    if (!target.open(1280, 720)) GTEST_SKIP() << "no off-screen GL on this machine";
    target.render(w.world);
    PixelImage img = target.readPixels();
    ASSERT_TRUE(writePng(VT_BINARY_DIR "/consent_dialog.png", img));
    // Light letters in the body's rows, on the dark frame.
    int lit = 0;
    // The rectangle is 820 by 170 pixels, 139,400 in all, so the 3000 lit ones asked for are about
    // 2% of it: enough for several lines of letters, far more than a few stray pixels.
    for (int y = 250; y < 420; ++y)
        for (int x = 230; x < 1050; ++x) {
            // Four bytes per pixel, row after row. The first pixel looked at, x 230 and y 250,
            // starts at byte (250 * 1280 + 230) * 4 = 1,280,920.
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4];
            // The three colours add up to at most 765, so 450 means an average above 150 per
            // channel. Alpha is left out.
            if (p[0] + p[1] + p[2] > 450) ++lit;
        }
    EXPECT_GT(lit, 3000);
}

TEST(Consent, ThePrivacyButtonOpensTheLinkAndLeavesTheDialogOpen) {
    ConsentWorld<OfflineWeb> w;
    Consent& d = w.dialog();
    d.PrivacyPolicy();
    // Comparing the whole list also proves that the link was opened just once.
    EXPECT_EQ(w.web.opened, std::vector<std::string>{d.privacyLink});
    EXPECT_TRUE(d.gameObject().activeSelf());
}

TEST(Consent, QuittingMakesTheNextStartAFirstRunAgain) {
    ConsentWorld<OfflineWeb> w;
    w.dialog();
    // The start has cleared the flag, so the true value after quitting can only come from the
    // quit.
    EXPECT_FALSE(Consent::firstRunOnly);
    w.world.quit();
    EXPECT_TRUE(Consent::firstRunOnly);
    EXPECT_TRUE(Log::contains("ConsentLog:Consent Destroyed."));
}

// The two tests are independent: the html sample is markup and still plain text. Markup is found
// by case-sensitive pieces of words, so "divide" is caught while "Heads" and "Script" pass. Plain
// text must be non-empty, valid UTF-8 without a zero byte; "cut \xc3" fails because its last
// character is incomplete.
TEST(Consent, TheTextTestsRejectMarkupAndWhatIsNotText) {
    struct Case {
        std::string text;
        bool markup, plain;
    } cases[] = {
        {"We track levels you finish.", false, true},
        {"We divide our adverts into two kinds.", true, true},
        {"<html><head></head></html>", true, true},
        {"an element of choice", true, true},
        {"Heads up: a Script", false, true},
        {std::string("bin\0ary", 7), false, false},
        {"\xff\xfe text", false, false},
        {"caf\xc3\xa9 \xe2\x9c\x93", false, true},
        {"cut \xc3", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Consent::looksLikeMarkup(c.text), c.markup) << c.text;
        EXPECT_EQ(Consent::isPlainText(c.text), c.plain) << c.text;
    }
}

TEST(Consent, TheFetchedTextIsShownOnlyWhenItIsPlainTextAndTheGameNeverWaitsForIt) {
    test::LocalHttpServer server;
    ASSERT_GT(server.port(), 0);
    server.pages["/consent.txt"] =
        "We count the levels you win and lose. May we show you adverts chosen for you?";
    server.pages["/divide.txt"] = "We divide our players into groups.";
    // The explicit length of 11 keeps the three zero bytes at the end, which a plain literal would
    // lose.
    server.pages["/binary.bin"] = std::string("\x89PNG\r\n\x1a\n\0\0\0", 11);
    // An empty log field means that no particular line is looked for. The paths without an entry
    // in pages are special answers of the test server itself, such as a reset connection or a
    // stalled one.
    struct Case {
        std::string path, shown, log;
    } cases[] = {
        {"/consent.txt", server.pages["/consent.txt"], ""}, {"/divide.txt", Consent::kBuiltInText, ""},
        {"/binary.bin", Consent::kBuiltInText, "not text"}, {"/error", Consent::kBuiltInText, "500"},
        {"/reset", Consent::kBuiltInText, "There was"},     {"/huge", Consent::kBuiltInText, "larger than"},
        {"/stall", Consent::kBuiltInText, "imed out"},
    };
    for (const auto& c : cases) {
        // Each path needs a new dialog on a first run with no stored answer; without the first run
        // it would show neither text nor buttons.
        ConsentWorld<CurlWeb> w;
        Consent& d = w.dialog(server.url(c.path));
        EXPECT_FALSE(w.buttonsShown(d)) << c.path << ": no buttons before a text is on the dialog";
        EXPECT_EQ(d.mText->text, "") << c.path;
        // The limit has to be longer than the client's own timeout, or the stalled transfer would
        // fail here before the built-in text appears.
        double longest = w.untilButtons(d, 15);
        ASSERT_TRUE(w.buttonsShown(d)) << c.path;
        EXPECT_EQ(d.mText->text, c.shown) << c.path;
        if (!c.log.empty()) {
            EXPECT_TRUE(Log::contains(c.log)) << c.path;
        }
        // Frames go on while the transfer runs; a frame that waited for it would take the whole timeout.
        EXPECT_LT(longest, 250) << c.path;
        std::printf("[ fetch    ] %-14s longest frame %.1f ms\n", c.path.c_str(), longest);
        // After a failure as after a success, no transfer may be left running once the text is up.
        EXPECT_EQ(w.web.running(), 0u);
    }
    // Counts what the server managed to send, not what the client kept, against a bound of
    // 52,428,800 bytes.
    EXPECT_LT(server.hugeBytesSent(), size_t{50} << 20) << "the client stopped reading at its cap";
}

} // namespace
