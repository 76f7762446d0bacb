// The play monkey: seeded random stick, look and button input on the hero, with the invariants a player
// relies on checked after every frame, so that a yard that can be broken is found by a bot before a player.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace vt {

class World;
class GameObject;

struct MonkeyResult {
    int frames = 0;
    // Empty while every invariant held; otherwise the first that broke, and on which frame.
    std::string violation;
    int violationFrame = -1;
};

class PlayMonkey {
public:
    // `frame` runs one frame of the game (the runner's own, so that a video holds the game as usual).
    PlayMonkey(World& world, uint64_t seed, std::function<void()> frame);

    // Plays `frames` frames and stops at the first broken invariant.
    MonkeyResult play(int frames);

    // How long the stick may push a hero, who should be free to move, without him moving.
    static constexpr float kStuckSeconds = 2.0f;
    // After a bout of buttons, how long the blows and landings it started may still hold him.
    static constexpr float kSettleSeconds = 1.0f;

private:
    void chooseInput();
    void releaseInput();
    // The first invariant that does not hold this frame, or empty.
    std::string check();
    std::string checkStuck(Vec3 at);
    float uniform(float lo, float hi);

    World& world_;
    std::mt19937_64 rng_;
    std::function<void()> frame_;
    GameObject* hero_ = nullptr;
    int inputFramesLeft_ = 0;
    int phaseFramesLeft_ = 0;
    int settleFramesLeft_ = 0;
    bool mashing_ = false;
    float h_ = 0, v_ = 0;
    size_t logLines_ = 0;
    // The stuck test: where the hero was when the stick started pushing without him moving, how long it
    // has pushed since, and whether it pushed both ways (one way may be a wall).
    Vec3 stuckAt_;
    float pushedFor_ = 0;
    bool pushedForward_ = false, pushedBack_ = false;
};

} // namespace vt
