// Local notifications scheduled and cancelled by id. The schedule is kept in a JSON file in the user data
// folder, so that a reminder outlives the game; a due notification is shown once and leaves the schedule.
// DesktopNotifications shows it through the desktop's notification tool where one exists;
// RecordingNotifications, for headless runs, keeps what it would have shown.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vt {

struct LocalNotification {
    int id = 0;
    // Seconds after scheduling; the schedule keeps the due time it makes of it.
    int64_t delaySeconds = 0;
    int64_t dueUnixSeconds = 0;
    std::string title, message, ticker;
    bool sound = true;
    bool vibrate = false;
    std::vector<int> vibrationPatternMs;
    bool lights = false;
    int lightOnMs = 0, lightOffMs = 0;
    Color lightColor{1, 1, 1, 1};
    std::string smallIcon = "notify_icon_small";
    Color smallIconColor{1, 1, 1, 1};
    std::string largeIcon;
    std::string executeMode = "Inexact";
    std::string importance = "Default";
    std::string callbackData;
};

class NotificationService : public System {
public:
    using ServiceInterface = NotificationService;
    // The schedule file, and the clock in Unix seconds (the calendar's unless a test gives its own). A file
    // that cannot be read as a schedule is rebuilt empty, with one log line.
    NotificationService(std::string schedulePath, std::function<int64_t()> clock = {});

    // Replaces any pending notification with the same id; throws std::runtime_error when the schedule cannot
    // be written.
    void schedule(LocalNotification n);
    // Throws std::runtime_error when the schedule cannot be written.
    void cancel(int id);
    const std::vector<LocalNotification>& pending() const { return pending_; }
    int64_t now() const { return clock_(); }
    // The current local date and time as this system writes it by default.
    std::string localDateTimeText() const;
    // Shows and drops every notification that is due.
    void showDue();
    void frameUpdate(World& world, float dt) override;

protected:
    virtual void show(const LocalNotification& n) = 0;

private:
    void load();
    void save() const;
    void change(const std::function<void(std::vector<LocalNotification>&)>& edit);
    std::string path_;
    std::function<int64_t()> clock_;
    std::vector<LocalNotification> pending_;
    float sinceCheck_ = 0;
};

class DesktopNotifications : public NotificationService {
public:
    using NotificationService::NotificationService;

protected:
    void show(const LocalNotification& n) override;
};

class RecordingNotifications : public NotificationService {
public:
    using NotificationService::NotificationService;
    std::vector<LocalNotification> shown;

protected:
    void show(const LocalNotification& n) override { shown.push_back(n); }
};

} // namespace vt
