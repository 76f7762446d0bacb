// A short non-blocking message at the foot of the screen, gone by itself after a moment, as a phone's toast
// is. ScreenToast draws it; RecordingToast, for headless runs, keeps the texts it was asked to show.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <string>
#include <vector>

namespace vt {

class ToastService : public System {
public:
    using ServiceInterface = ToastService;
    virtual void show(const std::string& text) = 0;
    // Every text shown in this run, oldest first.
    const std::vector<std::string>& shown() const { return shown_; }

protected:
    std::vector<std::string> shown_;
};

class ScreenToast : public ToastService {
public:
    explicit ScreenToast(World& world, float seconds = 2.5f) : world_(world), seconds_(seconds) {}
    void show(const std::string& text) override;
    void frameUpdate(World& world, float dt) override;
    // The message on screen, or null.
    GameObject* current() const { return current_.get(); }

private:
    World& world_;
    float seconds_;
    float left_ = 0;
    Ref<GameObject> current_;
};

class RecordingToast : public ToastService {
public:
    void show(const std::string& text) override { shown_.push_back(text); }
};

} // namespace vt
