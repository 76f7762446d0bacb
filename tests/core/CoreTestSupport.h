// Test components for the core tests: a recorder that logs its lifecycle and a routine runner.
#pragma once

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <string>
#include <vector>

namespace vt::test {

// An inline function's static is one object for the whole program, so all test sources share this
// list. It grows until someone clears it.
inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

class Recorder : public Component {
public:
    std::string label;
    int counter = 0;
    vt::Ref<GameObject> other;
    vt::Ref<Recorder> peer;
    std::vector<vt::Ref<Transform>> items;
    // Silences just the three per-frame hooks, to keep lifecycle lists short. The counter still
    // rises with each update.
    bool logFrames = false;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        if (logFrames) note("fixed");
    }
    void update() override {
        ++counter;
        if (logFrames) note("update");
    }
    void lateUpdate() override {
        if (logFrames) note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationQuit() override { note("quit"); }
    void Bump(int by) { counter += by; }

private:
    // Entries read like "A.awake", using the label as it is at the moment of the event.
    void note(const char* what) { events().push_back(label + "." + what); }
};

// Builds a world on a scratch asset folder.
struct WorldFixture {
    // Declared before the world so that it is destroyed after it: the folder outlives the world
    // that reads from it.
    TempDir assets;
    World world;
    WorldFixture() {
        Assets::setRoot(assets.path());
        // Events and captured log lines outlive a fixture, so each new one starts by emptying
        // them. Entries written while the previous world was torn down go too.
        events().clear();
        Log::clearCapture();
        Log::setEcho(false);
    }
    // The asset root is shared by the whole program, so it is put back for tests that use the real
    // assets. This runs before the members are destroyed, so the world goes down with the root
    // already restored.
    ~WorldFixture() { Assets::setRoot(VT_SOURCE_DIR "/assets"); }
    void scene(const std::string& name, const std::string& json) const {
        assets.write("scenes/" + name + ".json", json);
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

} // namespace vt::test
