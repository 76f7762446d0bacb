// The daily reminder: one pending notification moved on by each start, its request's fields, the schedule
// file that outlives the game, and a damaged or unwritable schedule.
#include "services/DailyNotification.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/services/Notifications.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// A fixed start time makes the due times exact numbers that don't depend on when the test runs.
constexpr int64_t kStart = 1'800'000'000;

// The order of the members matters: the folder, clock and path are used to build the notification
// service, so they come before the world and outlive it.
struct ReminderWorld {
    test::TempDir dir;
    int64_t clock = kStart;
    std::string path = dir.file("notifications.json");
    World world;
    // The function reads the clock member at each call, so a test moves time by assigning to it.
    // It holds this object's address, so the object must not be moved.
    RecordingNotifications& notes = world.addSystem<RecordingNotifications>(path, [this] { return clock; });

    ReminderWorld() {
        resetProcessState();
        Log::setEcho(false);
        Log::clearCapture();
    }
    // A scene start with the reminder component in it.
    void startGame(int hours) {
        auto& d = world.createObject("DailyNotification").addComponent<DailyNotification>();
        // The fields are set after the component is added but before the frame in which it starts
        // and schedules.
        d.Hours = hours;
        d.MessageText = "The guards grow careless. Come back and slip past them.";
        world.frame(1.0f / 60);
    }
};

TEST(DailyNotification, EachStartLeavesOneReminderDueTheSetHoursAfterIt) {
    ReminderWorld w;
    w.startGame(24);
    // The second start comes an hour later. It replaces the first reminder, and the one left is
    // due at 1,800,000,000 + 3600 + 86,400 = 1,800,090,000.
    w.clock += 3600;
    w.startGame(24);
    ASSERT_EQ(w.notes.pending().size(), 1u);
    const LocalNotification& n = w.notes.pending()[0];
    EXPECT_EQ(n.id, 1234);
    EXPECT_EQ(n.dueUnixSeconds, kStart + 3600 + 24 * 3600);
    EXPECT_EQ(n.title, "Vanteroth");
    EXPECT_EQ(n.message, "The guards grow careless. Come back and slip past them.");
    EXPECT_EQ(n.ticker, n.message);
    EXPECT_TRUE(n.sound && n.vibrate && n.lights);
    EXPECT_EQ(n.vibrationPatternMs, (std::vector<int>{500, 500, 500, 500, 500, 500}));
    EXPECT_EQ(n.lightOnMs, 1000);
    EXPECT_EQ(n.lightOffMs, 1000);
    EXPECT_EQ(n.lightColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(n.smallIconColor, (Color{0, 0.5f, 0, 1}));
    EXPECT_EQ(n.largeIcon, "app_icon");
    EXPECT_EQ(n.executeMode, "Inexact");
    EXPECT_EQ(n.importance, "Max");
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix. The next check makes sure that something follows it.
    EXPECT_EQ(n.callbackData.rfind("notification created at ", 0), 0u);
    EXPECT_GT(n.callbackData.size(), std::string("notification created at ").size());
    EXPECT_TRUE(Log::contains("Notification: Daily Notification Canceled."));
    EXPECT_TRUE(Log::contains("Notification: Scheduled Success."));

    // The schedule is on disk: the next run of the game finds the same reminder, and shows it when due.
    RecordingNotifications again(w.path, [&] { return w.clock; });
    ASSERT_EQ(again.pending().size(), 1u);
    EXPECT_EQ(again.pending()[0].dueUnixSeconds, n.dueUnixSeconds);
    EXPECT_EQ(again.pending()[0].vibrationPatternMs, n.vibrationPatternMs);
    // The due second itself counts: one second earlier nothing is shown, at the exact time the
    // reminder is.
    w.clock = n.dueUnixSeconds - 1;
    again.showDue();
    EXPECT_TRUE(again.shown.empty());
    w.clock = n.dueUnixSeconds;
    again.showDue();
    ASSERT_EQ(again.shown.size(), 1u);
    EXPECT_TRUE(again.pending().empty());
    // A third service reads the file anew, which proves that the removal was written and not only
    // made in memory.
    EXPECT_TRUE(RecordingNotifications(w.path).pending().empty()) << "shown once, then gone from the file";
}

TEST(DailyNotification, ZeroHoursIsDueAtOnce) {
    ReminderWorld w;
    w.startGame(0);
    ASSERT_EQ(w.notes.pending().size(), 1u);
    EXPECT_EQ(w.notes.pending()[0].dueUnixSeconds, kStart);
    // The service looks once a second.
    for (int i = 0; i < 70; ++i) w.world.frame(1.0f / 60);
    // The 70 frames add up to about 1.17 s, enough for one look by the service.
    EXPECT_EQ(w.notes.shown.size(), 1u);
}

// The samples are an entry with missing fields, binary data, a cut-off array, a wrong type and a
// number too large for an id. Each must give an empty schedule and a single log line.
TEST(DailyNotification, ADamagedScheduleIsRebuiltWithOneLogLine) {
    test::TempDir dir;
    for (const std::string& junk :
         {std::string("{\"pending\": [{\"id\": 1}]}"), std::string("\x89PNG\0\0", 6), std::string("[1, 2"),
          std::string("{\"pending\": 5}"), std::string("{\"pending\": [{\"id\": 1e30}]}")}) {
        resetProcessState();
        Log::setEcho(false);
        Log::clearCapture();
        dir.write("notifications.json", junk);
        RecordingNotifications notes(dir.file("notifications.json"), [] { return kStart; });
        EXPECT_TRUE(notes.pending().empty());
        EXPECT_EQ(
            std::count_if(Log::captured().begin(), Log::captured().end(),
                          [](const std::string& l) { return l.find("is damaged") != std::string::npos; }),
            1);
        // Scheduling must work again after the damage. A new service reading the same path finds
        // the one entry, so the damaged file has been replaced.
        LocalNotification n;
        n.id = 7;
        notes.schedule(n);
        EXPECT_EQ(RecordingNotifications(dir.file("notifications.json")).pending().size(), 1u);
    }
}

TEST(DailyNotification, AScheduleThatCannotBeWrittenIsLoggedAndNothingIsPending) {
    test::TempDir dir;
    // A plain file stands where the path needs a folder, so writing fails whatever rights the user
    // running the test has.
    dir.write("blocker", "a file where a folder should be");
    resetProcessState();
    Log::setEcho(false);
    Log::clearCapture();
    World world;
    auto& notes = world.addSystem<RecordingNotifications>(dir.file("blocker/notifications.json"));
    world.createObject("DailyNotification").addComponent<DailyNotification>().Hours = 24;
    world.frame(1.0f / 60);
    EXPECT_TRUE(Log::contains("Notification: Exception in Scheduling..."));
    EXPECT_TRUE(Log::contains("Notification: Exception in Creating..."));
    EXPECT_FALSE(Log::contains("Notification: Scheduled Success."));
    // A reminder that couldn't be saved must not stay in memory either, or it would differ from
    // what the next run finds.
    EXPECT_TRUE(notes.pending().empty());
}

} // namespace
