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

// The step that writes one change again.
std::string replayStep(const InputChange& c) {
    switch (c.kind) {
    case InputChange::Kind::Axis:
        return "{\"axis\": " + quoted(c.name) + ", \"value\": " + number(c.value) + "}";
    default:
        return "{\"" + std::string(c.kind == InputChange::Kind::Key ? "setKey" : "setButton") +
               "\": " + quoted(c.name) + ", \"held\": " + (c.held ? "true" : "false") + "}";
    }
}

// The hero's position now, expected within a centimetre.
std::string positionExpect(const GameObject& hero) {
    const Vec3 p = hero.transform().position();
    return "{\"expect\": " + quoted(objectPath(hero) + ".position") + ", \"near\": [" + number(p.x) + ", " +
           number(p.y) + ", " + number(p.z) + "], \"tolerance\": 0.01}";
}

} // namespace

PlayRecorder::PlayRecorder(World& world, uint64_t seed) : world_(world), seed_(seed) {
    world_.input().keepChanges(true);
}

PlayRecorder::~PlayRecorder() {
    world_.input().keepChanges(false);
}

void PlayRecorder::begin() {
    started_ = true;
    scene_ = world_.activeScene();
    // The replay starts its run from a fresh seed and a physics clock at the start of a step; so does this.
    Random::seed(seed_);
    world_.restartFixedSteps();
}

void PlayRecorder::beforeFrame(float unscaledDt) {
    for (InputChange& c : world_.input().takeChanges()) {
        // The replay starts on the scene's load, which lets go of everything, so what came before the
        // load is not part of the run; later loads happen in the replay as they did here.
        if (c.kind == InputChange::Kind::Cleared) {
            if (!started_) pending_.clear();
            continue;
        }
        pending_.push_back(std::move(c));
    }
    if (!started_) {
        if (world_.activeScene().empty() || !world_.findWithTag("Player")) return;
        begin();
    }
    // Once a second, where the hero stands: a replay that drifts says from when.
    if (++frames_ % kCheckpointFrames == 0)
        if (GameObject* hero = world_.findWithTag("Player")) steps_.push_back(positionExpect(*hero));
    for (const InputChange& c : pending_) steps_.push_back(replayStep(c));
    pending_.clear();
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
