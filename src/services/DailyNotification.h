// Keeps one reminder scheduled a set number of hours after the game was last started: each start cancels
// the pending reminder and schedules it anew.
#pragma once

#include "platform/core/Object.h"

#include <string>

class DailyNotification : public vt::Component {
public:
    static constexpr int kReminderId = 1234;
    int Hours = 0;
    std::string MessageText;

    void start() override;
    void ScheduleCustom();
};
