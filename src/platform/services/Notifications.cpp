// The notification schedule file and the desktop's notification tool.
#include "Notifications.h"

#include "Calendar.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Os.h"

#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vt {

namespace {

// Keeps pending notifications in memory and mirrors them to a JSON file. The constructor loads the
// file; schedule and cancel go through change, which saves the edited list or puts the old one
// back. Once a second frameUpdate calls showDue, which takes due entries out, saves, and hands
// them to the subclass's show. Reading is strict: one bad field makes the whole file count as
// damaged.
nlohmann::json colour(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Whole numbers only, and within the type: a hand-edited 1e30 or 2.5 is a damaged schedule, not a value.
template <class T> T integer(const nlohmann::json& j) {
    if (!j.is_number_integer()) throw std::runtime_error("expected a whole number");
    const auto v = j.get<int64_t>();
    // For an int, 3000000000 fits the 64-bit value but is refused here instead of being cut down
    // by the cast.
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        throw std::runtime_error("number out of range");
    return static_cast<T>(v);
}

float channel(const nlohmann::json& j) {
    if (!j.is_number()) throw std::runtime_error("expected a number");
    const double v = j.get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(v >= 0 && v <= 1)) throw std::runtime_error("colour channel outside 0 to 1");
    return static_cast<float>(v);
}

Color colourFrom(const nlohmann::json& j) {
    return {channel(j.at(0)), channel(j.at(1)), channel(j.at(2)), channel(j.at(3))};
}

// The delay is not written: the due time already holds it, and a delay read back later would have
// lost its starting point. Each key here must have its match in fromJson.
nlohmann::json toJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"due", n.dueUnixSeconds},
            {"title", n.title},
            {"message", n.message},
            {"ticker", n.ticker},
            {"sound", n.sound},
            {"vibrate", n.vibrate},
            {"vibrationPatternMs", n.vibrationPatternMs},
            {"lights", n.lights},
            {"lightOnMs", n.lightOnMs},
            {"lightOffMs", n.lightOffMs},
            {"lightColor", colour(n.lightColor)},
            {"smallIcon", n.smallIcon},
            {"smallIconColor", colour(n.smallIconColor)},
            {"largeIcon", n.largeIcon},
            {"executeMode", n.executeMode},
            {"importance", n.importance},
            {"callbackData", n.callbackData}};
}

// at() throws on a missing key, so a field added here without a fallback makes load treat older
// schedules as damaged. delaySeconds stays 0 on a loaded entry.
LocalNotification fromJson(const nlohmann::json& j) {
    LocalNotification n;
    n.id = integer<int>(j.at("id"));
    n.dueUnixSeconds = integer<int64_t>(j.at("due"));
    n.title = j.at("title").get<std::string>();
    n.message = j.at("message").get<std::string>();
    n.ticker = j.at("ticker").get<std::string>();
    n.sound = j.at("sound").get<bool>();
    n.vibrate = j.at("vibrate").get<bool>();
    const auto& pattern = j.at("vibrationPatternMs");
    if (!pattern.is_array()) throw std::runtime_error("expected a list of milliseconds");
    for (const auto& ms : pattern) n.vibrationPatternMs.push_back(integer<int>(ms));
    n.lights = j.at("lights").get<bool>();
    n.lightOnMs = integer<int>(j.at("lightOnMs"));
    n.lightOffMs = integer<int>(j.at("lightOffMs"));
    n.lightColor = colourFrom(j.at("lightColor"));
    n.smallIcon = j.at("smallIcon").get<std::string>();
    n.smallIconColor = colourFrom(j.at("smallIconColor"));
    n.largeIcon = j.at("largeIcon").get<std::string>();
    n.executeMode = j.at("executeMode").get<std::string>();
    n.importance = j.at("importance").get<std::string>();
    n.callbackData = j.at("callbackData").get<std::string>();
    return n;
}

} // namespace

// Without a clock of its own the service uses Calendar::now, and so follows a clock set through
// Calendar::setClock. load comes last because it needs path_.
NotificationService::NotificationService(std::string schedulePath, std::function<int64_t()> clock)
    : path_(std::move(schedulePath)), clock_(clock ? std::move(clock) : Calendar::now) {
    load();
}

void NotificationService::load() {
    std::string text, error;
    // No file yet is the normal first run: the schedule is empty and nothing is logged.
    if (!std::filesystem::exists(path_)) return;
    try {
        if (!readFile(path_, text, error, kMaxSettingsFileBytes)) throw std::runtime_error(error);
        auto doc = nlohmann::json::parse(text);
        const auto& all = doc.at("pending");
        if (!all.is_array()) throw std::runtime_error("expected a list of notifications");
        for (const auto& j : all) pending_.push_back(fromJson(j));
    } catch (const std::exception& e) {
        // Entries read before the bad one are dropped as well, so that a damaged file never leaves
        // a partial schedule.
        pending_.clear();
        Log::write("Notifications: the schedule " + path_ + " is damaged (" + e.what() +
                   "), it starts empty");
        try {
            save();
        } catch (const std::exception&) {
            // The next change tries again and reports it.
        }
    }
}

void NotificationService::save() const {
    nlohmann::json all = nlohmann::json::array();
    for (const auto& n : pending_) all.push_back(toJson(n));
    // A crash never leaves half a schedule: the file is replaced whole.
    std::string error;
    if (!writeFile(path_, nlohmann::json{{"pending", all}}.dump(1) + "\n", error))
        throw std::runtime_error(error);
}

void NotificationService::change(const std::function<void(std::vector<LocalNotification>&)>& edit) {
    // What is pending is what the file holds: a change the disk refused is not made.
    std::vector<LocalNotification> before = pending_;
    edit(pending_);
    try {
        save();
    } catch (...) {
        // The exception goes on to the caller after the old list is back, so a failed schedule or
        // cancel leaves pending() as it was.
        pending_ = std::move(before);
        throw;
    }
}

void NotificationService::schedule(LocalNotification n) {
    // A negative delay counts as none: at time 1000 a delay of 60 gives 1060, and -5 gives 1000,
    // due at the next check.
    n.dueUnixSeconds = now() + std::max<int64_t>(0, n.delaySeconds);
    change([&](std::vector<LocalNotification>& all) {
        // Erasing first keeps ids unique, and a replaced notification moves to the end of the
        // list. n.id has to be read before n is moved from.
        std::erase_if(all, [&](const LocalNotification& p) { return p.id == n.id; });
        all.push_back(std::move(n));
    });
}

// An unknown id changes nothing in the list, but the file is still written, so this can throw even
// then.
void NotificationService::cancel(int id) {
    change([&](std::vector<LocalNotification>& all) {
        std::erase_if(all, [&](const LocalNotification& p) { return p.id == id; });
    });
}

std::string NotificationService::localDateTimeText() const {
    std::time_t t = static_cast<std::time_t>(now());
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "%c", &local);
    return buf;
}

void NotificationService::showDue() {
    // The time is read once, so that the copying and the erasing below pick the same entries even
    // if the clock ticks between them.
    const int64_t t = now();
    std::vector<LocalNotification> due;
    for (const auto& n : pending_)
        if (n.dueUnixSeconds <= t) due.push_back(n);
    if (due.empty()) return;
    // Due entries leave the schedule, and the file, before any is shown, so that a crash while
    // showing does not bring them back at the next start.
    std::erase_if(pending_, [&](const LocalNotification& p) { return p.dueUnixSeconds <= t; });
    try {
        save();
    } catch (const std::exception& e) {
        // Unlike change, a failed save is only logged and the removal stands. The reminders still
        // appear, and this run does not repeat them every second; the file keeps listing them
        // until a later save succeeds.
        Log::write(std::string("Notifications: ") + e.what());
    }
    for (const auto& n : due) show(n);
}

void NotificationService::frameUpdate(World& world, float) {
    // Once a second is plenty for reminders measured in hours.
    sinceCheck_ += world.time().unscaledDeltaTime;
    if (sinceCheck_ < 1) return;
    // The surplus is dropped, not carried over: two frames of 0.6 s reach 1.2, trigger one check
    // and start again from 0.
    sinceCheck_ = 0;
    showDue();
}

void DesktopNotifications::show(const LocalNotification& n) {
    // Only the exact text "Max" becomes critical; every other importance, the default included, is
    // sent as normal.
    const std::string urgency = n.importance == "Max" ? "--urgency=critical" : "--urgency=normal";
    if (!startProgram({"notify-send", urgency, n.title, n.message}))
        Log::write("Notifications: no notification tool on this desktop for \"" + n.message + "\"");
}

} // namespace vt
