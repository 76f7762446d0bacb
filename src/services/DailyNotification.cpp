// The daily reminder's request: the player's attention once, if they stay away for the whole delay.
#include "services/DailyNotification.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/services/Notifications.h"

#include <exception>

namespace {
// What the notification is titled with: the game's product name.
const char* const kProductName = "Vanteroth";
} // namespace

// Cancels under the fixed id, then schedules under the same id, which is what keeps a single
// reminder pending. The cancel has its own try block, so an exception there is logged and the new
// reminder is still scheduled.
void DailyNotification::start() {
    vt::NotificationService* service = world().service<vt::NotificationService>();
    try {
        if (service) service->cancel(kReminderId);
        vt::Log::write("Notification: Daily Notification Canceled.");
    } catch (const std::exception& e) {
        vt::Log::write(std::string("Notification: Exception in Scheduling...") + e.what());
    }
    ScheduleCustom();
}

void DailyNotification::ScheduleCustom() {
    vt::NotificationService* service = world().service<vt::NotificationService>();
    try {
        // Thrown only to reach the handler below, so a missing service is logged like any other
        // failure and start carries on.
        if (!service) throw std::runtime_error("no local-notification service");
        vt::LocalNotification n;
        n.id = kReminderId;
        // Widened before the multiplication, so a large Hours cannot overflow an int; 24 hours
        // give 86400 seconds.
        n.delaySeconds = static_cast<int64_t>(Hours) * 3600;
        n.title = kProductName;
        n.message = MessageText;
        n.ticker = MessageText;
        n.sound = true;
        n.vibrate = true;
        n.vibrationPatternMs = {500, 500, 500, 500, 500, 500};
        n.lights = true;
        n.lightOnMs = 1000;
        n.lightOffMs = 1000;
        n.lightColor = {1, 0, 0, 1};
        n.smallIcon = "notify_icon_small";
        n.smallIconColor = {0, 0.5f, 0, 1};
        n.largeIcon = "app_icon";
        n.executeMode = "Inexact";
        n.importance = "Max";
        n.callbackData = "notification created at " + service->localDateTimeText();
        // Comes last because the move gives the filled record away; n must not be read after it.
        service->schedule(std::move(n));
        vt::Log::write("Notification: Scheduled Success.");
    } catch (const std::exception& e) {
        vt::Log::write(std::string("Notification: Exception in Creating...") + e.what());
    }
}

VT_COMPONENT(DailyNotification) {
    t.field("Hours", &DailyNotification::Hours).field("MessageText", &DailyNotification::MessageText);
}
