// Writing a run as a scenario script: input changes and frame times as steps, exact to the float.
#include "app/PlayRecorder.h"

#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

#include <cstdio>
#include <sstream>

namespace vt {

namespace {

// Nine significant digits give back the same float when read.
std::string number(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The held names of one kind that came or went between `before` and `now`, as steps of `key`.
void changes(const std::set<std::string>& before, const std::set<std::string>& now, const char* key,
             std::vector<std::string>& steps) {
    for (const auto& n : now)
        if (!before.count(n))
            steps.push_back("{\"" + std::string(key) + "\": " + quoted(n) + ", \"held\": true}");
    for (const auto& n : before)
        if (!now.count(n))
            steps.push_back("{\"" + std::string(key) + "\": " + quoted(n) + ", \"held\": false}");
}

// The hero's position now, expected within a centimetre.
std::string positionExpect(const GameObject& hero) {
    const Vec3 p = hero.transform().position();
    return "{\"expect\": " + quoted(objectPath(hero) + ".position") + ", \"near\": [" + number(p.x) + ", " +
           number(p.y) + ", " + number(p.z) + "], \"tolerance\": 0.01}";
}

} // namespace

void PlayRecorder::begin() {
    started_ = true;
    scene_ = world_.activeScene();
    // The replay starts its run from a fresh seed and a physics clock at the start of a step; so does this.
    Random::seed(seed_);
    world_.restartFixedSteps();
}

void PlayRecorder::beforeFrame(float unscaledDt) {
    if (!started_) {
        if (world_.activeScene().empty() || !world_.findWithTag("Player")) return;
        begin();
    }
    // Once a second, where the hero stands: a replay that drifts says from when.
    if (++frames_ % kCheckpointFrames == 0)
        if (GameObject* hero = world_.findWithTag("Player")) steps_.push_back(positionExpect(*hero));
    const InputState& in = world_.input();
    for (const auto& [axis, value] : in.axisValues()) {
        auto it = axes_.find(axis);
        const float was = it == axes_.end() ? 0.0f : it->second;
        if (value != was)
            steps_.push_back("{\"axis\": " + quoted(axis) + ", \"value\": " + number(value) + "}");
        axes_[axis] = value;
    }
    const std::vector<std::string> buttons = in.heldButtons(false), keys = in.heldButtons(true);
    const std::set<std::string> buttonsNow(buttons.begin(), buttons.end()), keysNow(keys.begin(), keys.end());
    changes(buttons_, buttonsNow, "setButton", steps_);
    changes(keys_, keysNow, "setKey", steps_);
    buttons_ = buttonsNow;
    keys_ = keysNow;
    steps_.push_back("{\"frame\": " + number(unscaledDt) + "}");
}

bool PlayRecorder::write(const std::string& path, std::string& error) const {
    if (!started_) {
        error = "nothing was recorded: the hero's scene never opened";
        return false;
    }
    std::ostringstream out;
    out << "{\n  \"seed\": " << seed_ << ",\n  \"start\": {\"scene\": " << quoted(scene_)
        << "},\n  \"steps\": [\n";
    for (const auto& s : steps_) out << "    " << s << ",\n";
    if (GameObject* hero = world_.findWithTag("Player")) {
        out << "    " << positionExpect(*hero) << "\n";
    } else {
        out << "    {\"print\": \"Scene.name\"}\n";
    }
    out << "  ]\n}\n";
    return writeFile(path, out.str(), error);
}

} // namespace vt
