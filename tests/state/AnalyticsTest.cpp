// Design events are sent only with consent, and failures never reach the caller.
#include "platform/services/Analytics.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "services/CustomAnalytics.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Gives a test its own preferences store and a sink that writes to a file in a temporary folder,
// both installed as the process-wide ones. `dir` is declared first because the sink's path comes
// from it. The destructor clears both global pointers while the store and sink still exist, since
// members are destroyed only after its body.
struct Fixture {
    vt::test::TempDir dir;
    vt::PrefsStore store;
    vt::JsonLinesAnalytics sink{dir.file("analytics.jsonl")};
    Fixture() {
        vt::Prefs::use(&store);
        vt::Analytics::use(&sink);
        // This static outlives a test, and an accepted value of 2 is kept in it, so without the
        // reset one test's consent would carry into the next.
        CustomAnalytics::ConsentValue = -1;
        vt::Log::setEcho(false);
        vt::Log::clearCapture();
    }
    ~Fixture() {
        vt::Prefs::use(nullptr);
        vt::Analytics::use(nullptr);
    }
    // A file that was never created yields no lines, so "nothing sent" reads as size 0.
    std::vector<std::string> sent() const {
        std::ifstream in(dir.file("analytics.jsonl"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

TEST(Analytics, EventsAreSentOnlyWhenConsentWasAccepted) {
    struct Case {
        int stored;
        bool sent;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        // Built inside the loop, so each consent value starts with an empty file and nothing
        // remembered.
        Fixture f;
        f.store.setInt("ConsentValue", c.stored);
        CustomAnalytics::logDesignEvent("Main_Menu_Scene");
        EXPECT_EQ(f.sent().size(), c.sent ? 1u : 0u) << "consent " << c.stored;
        EXPECT_EQ(vt::Log::captured().back(), c.sent ? "Analytics: Main_Menu_Scene"
                                                     : "Analytics: Cant LogEvent: Consent is Not Given...");
    }
}

TEST(Analytics, AcceptanceDuringTheRunCountsFromTheNextEventAndIsThenKept) {
    Fixture f;
    CustomAnalytics::logDesignEvent("Main_Menu_Scene");
    f.store.setInt("ConsentValue", 2);
    CustomAnalytics::logDesignEvent("LevelFailed_E1_Dungeon:" + std::to_string(1));
    // The stored value falls back to 1, yet the third event still goes out because the accepted 2
    // is already held in memory.
    f.store.setInt("ConsentValue", 1);
    CustomAnalytics::logDesignEvent("RateUS Selected");
    auto lines = f.sent();
    // Three events but two lines: the first was logged before consent was stored, so `lines[0]` is
    // the second event. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"name\":\"LevelFailed_E1_Dungeon:1\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"name\":\"RateUS Selected\""), std::string::npos) << "names pass unchanged";
    EXPECT_NE(lines[1].find("\"time\":\""), std::string::npos);
    EXPECT_EQ(CustomAnalytics::ConsentValue, 2);
}

TEST(Analytics, AServiceFailureIsLoggedAndSwallowed) {
    Fixture f;
    f.store.setInt("ConsentValue", 2);
    // With consent at 2 the call gets past the consent check, so the missing service is the
    // failure it meets.
    vt::Analytics::use(nullptr);
    EXPECT_NO_THROW(CustomAnalytics::logDesignEvent("Paused Level"));
    EXPECT_EQ(vt::Log::captured().back(), "Analytics: Error in Analytics: no analytics service is set up");
}

} // namespace
