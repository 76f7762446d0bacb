// The game's clips: key poses of bone rotations (degrees) and a hips offset, with a steady root motion, for
// the gaits every figure shares, the guards' and townsfolk's named clips and the hero's moves.
#include "Kit.h"

#include <sstream>

namespace kit {

// Writes a clip as JSON with one track per bone, a key for each pose. Tracks follow the order of
// the skeleton and not that of the poses, so a bone name the skeleton lacks is left out without a
// message.
std::string clipJson(const Clip& c) {
    const auto& bones = skeleton();
    // The bones turned by at least one pose. The others get no track, which keeps the clip short.
    std::map<std::string, bool> used;
    for (const auto& p : c.poses)
        for (const auto& [b, r] : p.rot) used[b] = true;
    std::ostringstream o;
    o << "{\"length\": " << num(c.length) << ", \"loop\": " << (c.loop ? "true" : "false")
      << ", \"interpolation\": \"cubic\",\n \"bones\": {";
    bool first = true;
    for (const auto& b : bones) {
        bool isHips = b.name == "hips";
        // The hips are written even when no pose turns them, because the body's height comes from
        // their position keys.
        if (!used.count(b.name) && !isHips) continue;
        o << (first ? "\n  " : ",\n  ") << "\"" << b.name << "\": {";
        first = false;
        // A pose gives the hips only as an offset. Adding the bone's own offset makes the key a
        // full local position, so a pose with zero hips stands at the skeleton's height.
        if (isHips) {
            o << "\"position\": [";
            for (size_t i = 0; i < c.poses.size(); ++i)
                o << (i ? ", " : "") << "[" << num(c.poses[i].t) << ", " << vec(b.offset + c.poses[i].hips)
                  << "]";
            // The comma is written only if a rotation track follows; otherwise the JSON would be
            // broken.
            o << "]" << (used.count(b.name) ? ", " : "");
        }
        if (used.count(b.name)) {
            o << "\"rotation\": [";
            for (size_t i = 0; i < c.poses.size(); ++i) {
                // A bone that this pose does not mention gets a zero key, so it goes back to zero
                // here and is not carried over from the pose before. In "jump" the spine goes from
                // 0 in the empty first pose to 25 in the crouch.
                auto it = c.poses[i].rot.find(b.name);
                o << (i ? ", " : "") << "[" << num(c.poses[i].t) << ", "
                  << vec(it == c.poses[i].rot.end() ? V3{} : it->second) << "]";
            }
            o << "]";
        }
        o << "}";
    }
    o << "}";
    // Root motion is written only for a clip that moves, turns or rises. The keys are linear,
    // unlike the cubic bones, so the figure travels at a steady speed.
    if (c.velocity.x != 0 || c.velocity.y != 0 || c.velocity.z != 0 || c.turn != 0 || c.rise != 0) {
        o << ",\n \"rootMotion\": {\"interpolation\": \"linear\", \"position\": [[0, 0, 0, 0], ";
        // A rise adds a key in the middle, and the height is held from there to the end. For
        // example, 1 s at 2 along z with a rise of 0.5 by 0.4 s gives (0, 0.5, 0.8), then (0, 0.5,
        // 2).
        if (c.rise != 0)
            o << "[" << num(c.riseAt) << ", " << vec(c.velocity * c.riseAt + V3{0, c.rise, 0}) << "], ";
        o << "[" << num(c.length) << ", " << vec(c.velocity * c.length + V3{0, c.rise, 0}) << "]]";
        // The turn is the whole angle about the vertical axis over one clip, not a speed. A clip
        // that only turns still gets position keys, which are zero.
        if (c.turn != 0)
            o << ", \"rotation\": [[0, 0, 0, 0], [" << num(c.length) << ", 0, " << num(c.turn) << ", 0]]";
        o << "}";
    }
    o << "}\n";
    return o.str();
}

namespace {

using Rot = std::map<std::string, V3>;

// Rotations of `over` on top of those of `base`, bone by bone.
Rot merged(Rot base, const Rot& over) {
    // The base is taken by value, so the caller's pose stays as it was. A bone found only in
    // `over` starts from zero. In a wall run the posture's 5 degrees of spine and the gait's 8 add
    // up to 13.
    for (const auto& [bone, r] : over) base[bone] = base[bone] + r;
    return base;
}

// A gait: legs and arms swing in opposition over one loop; `swing` in degrees, `lean` forward; `base` is a
// posture held under the swing (a crouch for sneaking, a sideways lean on a wall), `drop` lowers the hips.
Clip gait(std::string name, float length, float swing, float knee, float lean, float bob, V3 velocity,
          const Rot& base = {}, V3 drop = {}) {
    Clip c{std::move(name), length, true, {}, velocity};
    // Five keys at quarters of the loop, where s is 0, 1, 0, -1 and 0. The fifth repeats the
    // first, so the loop closes without a jerk.
    for (int k = 0; k <= 4; ++k) {
        float phase = k / 4.0f;
        float s = std::sin(phase * 6.2831853f);
        Rot r;
        r["upperLeg.L"] = {-swing * s, 0, 0};
        r["upperLeg.R"] = {swing * s, 0, 0};
        // The knee bends in one direction only: fmax cuts off the half of the wave that would bend
        // it backward. Each knee has its half of the loop, so the two never bend together.
        r["lowerLeg.L"] = {knee * std::fmax(0.0f, s), 0, 0};
        r["lowerLeg.R"] = {knee * std::fmax(0.0f, -s), 0, 0};
        // Each arm swings against the leg on its own side, at 80 % of the leg's angle. The 4
        // degrees about z hold the arms a little away from the body.
        r["upperArm.L"] = {swing * 0.8f * s, 0, -4};
        r["upperArm.R"] = {-swing * 0.8f * s, 0, 4};
        r["lowerArm.L"] = {-swing * 0.5f, 0, 0};
        r["lowerArm.R"] = {-swing * 0.5f, 0, 0};
        r["spine"] = {lean, 0, 0};
        r["chest"] = {0, 4 * s, 0};
        // The absolute cosine dips the hips twice in a loop, once for each step, on top of the
        // fixed `drop`.
        c.poses.push_back({phase * length, merged(base, r),
                           drop + V3{0, -bob * std::fabs(std::cos(phase * 6.2831853f)), 0}});
    }
    return c;
}

// A still pose held (looping) or reached and held (one-shot), with a little breathing when it loops.
Clip pose(std::string name, float length, bool loop, const Rot& at, V3 hips = {}, const Rot& from = {}) {
    Clip c{std::move(name), length, loop, {}, {}};
    // The looping form starts and ends on the same pose, with the chest 2 degrees further and the
    // hips 0.01 higher halfway. `from` plays no part in it.
    if (loop) {
        Rot breathe = at;
        breathe["chest"] = breathe["chest"] + V3{2, 0, 0};
        c.poses = {{0, at, hips}, {length / 2, breathe, hips + V3{0, 0.01f, 0}}, {length, at, hips}};
    } else {
        // The pose is reached at 35 % of the length and then held: "defend", 0.6 long, has its
        // guard up at 0.21 s. Without `from`, the clip starts from zero rotations.
        c.poses = {{0, from, {}}, {length * 0.35f, at, hips}, {length, at, hips}};
    }
    return c;
}

// A strike: wind up, hit at 40 %, recover to the start.
Clip strike(std::string name, float length, const Rot& windUp, const Rot& hit) {
    Clip c{std::move(name), length, false, {}, {}};
    // The times scale with the length: a strike of 0.8 s winds up by 0.16 s and hits at 0.32 s. It
    // ends on an empty pose, so arms raised in guard come down again by the last key.
    c.poses = {{0, {}, {}}, {length * 0.2f, windUp, {}}, {length * 0.4f, hit, {}}, {length, {}, {}}};
    return c;
}

// A guard's strike as the player must read it: the wind-up is reached in a quarter of the strike and held,
// drawn a little further back, until half of it has passed, so that there is time to block or step away.
// It lasts as long as the quick strike: the strike's clip playing is what lets its blow land, and a longer
// clip would keep that window open past the blow, into the recovery that sweeps the arm back through the
// hero. It starts and ends in the idle stance, so that it blends in and out of it without a jerk.
Clip telegraphed(const Clip& quick, const std::string& folder, const Rot& rest) {
    const Rot& windUp = quick.poses[1].rot;
    const Rot& hit = quick.poses[2].rot;
    Rot drawn = windUp;
    drawn["chest"] = drawn["chest"] * 1.4f;
    drawn["spine"] = drawn["spine"] + V3{-6, 0, 0};
    const float l = quick.length;
    Clip c{folder + "/" + quick.name, l, false, {}, {}};
    c.poses = {
        {0, rest, {}}, {l * 0.25f, windUp, {}}, {l * 0.5f, drawn, {}}, {l * 0.62f, hit, {}}, {l, rest, {}}};
    return c;
}

// The hero's moves beyond the shared ones: faster and quieter gaits, the sword combos, the bow shot, the
// throw, vaults and wall runs, getting up after a ragdoll fall and the revival.
void heroMoves(std::vector<Clip>& out, const Rot& rest, const Rot& guard, const Rot& crouch) {
    // Root motion of 6 per second over a loop of 0.5 s carries the hero 3 forward each time round.
    out.push_back(gait("sprint", 0.5f, 55, 100, 22, 0.07f, {0, 0, 6.0f}));
    Rot low;
    low["upperLeg.L"] = low["upperLeg.R"] = {-40, 0, 0};
    low["lowerLeg.L"] = low["lowerLeg.R"] = {70, 0, 0};
    low["spine"] = {20, 0, 0};
    low["upperArm.L"] = {-35, 0, -10};
    low["upperArm.R"] = {-35, 0, 10};
    low["lowerArm.L"] = low["lowerArm.R"] = {-50, 0, 0};
    // The crouch is the base and the swing goes on top, so the thighs move between -56 and -24
    // degrees. The lean is 0 because `low` already bends the spine by 20.
    out.push_back(gait("sneak", 1.2f, 16, 20, 0, 0.02f, {0, 0, 1.0f}, low, {0, -0.22f, 0}));
    // Uses the same posture and hip drop as "sneak", so stopping and starting do not change the
    // hero's height.
    out.push_back(pose("sneakIdle", 2, true, low, {0, -0.22f, 0}));

    // Sword combos: the left-hand combo slashes from high right, from low left and ends with a thrust; the
    // right-hand combo cuts across, rises and finishes with a spinning cut. Each step carries the hero on.
    struct Cut {
        const char* name;
        V3 windArm, hitArm, windChest, hitChest;
        float lunge;
    };
    // Each row gives the right arm and the chest for the wind-up and for the hit, then the
    // distance covered. The chest turns from one side to the other, which gives the cut its sweep.
    const Cut cuts[] = {{"slash1", {-150, 0, -30}, {-50, 0, 30}, {0, 35, 0}, {15, -30, 0}, 0.5f},
                        {"slash2", {-40, 0, 50}, {-140, 0, -20}, {0, -35, 0}, {-10, 30, 0}, 0.5f},
                        {"slash2b", {-60, 0, 10}, {-90, 0, 0}, {0, 25, 0}, {10, -10, 0}, 1.2f},
                        {"slash3", {-90, 60, 0}, {-90, -60, 0}, {0, 45, 0}, {0, -45, 0}, 0.4f},
                        {"slash4", {-20, 0, 20}, {-170, 0, 10}, {15, 10, 0}, {-15, -10, 0}, 0.4f},
                        {"slash5", {-90, 80, 0}, {-90, -70, 0}, {0, 80, 0}, {0, -90, 0}, 0.8f}};
    for (const auto& c : cuts) {
        // Both poses start from the guard, so the left arm stays up while the right one cuts.
        Rot wind = guard, hit = guard;
        wind["upperArm.R"] = c.windArm;
        wind["lowerArm.R"] = {-30, 0, 0};
        wind["chest"] = c.windChest;
        hit["upperArm.R"] = c.hitArm;
        hit["lowerArm.R"] = {-5, 0, 0};
        hit["chest"] = c.hitChest;
        // The left leg steps forward with the hit, to go with the lunge.
        hit["upperLeg.L"] = {-30, 0, 0};
        hit["lowerLeg.L"] = {30, 0, 0};
        Clip clip = strike(c.name, 0.7f, wind, hit);
        // The lunge is a distance, while clipJson multiplies velocity by length, so it is divided
        // by the clip's 0.7 s here. For "slash2b", 1.2 / 0.7 x 0.7 gives 1.2 again. Change the
        // length in strike and here together.
        clip.velocity = {0, 0, c.lunge / 0.7f};
        out.push_back(clip);
    }

    // The bow shot: the left arm holds the bow out, the right draws to the cheek and looses after a second.
    Rot aim = rest;
    aim["upperArm.L"] = {-90, -10, 0};
    aim["lowerArm.L"] = {0, 0, 0};
    aim["upperArm.R"] = {-90, 40, 0};
    aim["lowerArm.R"] = {-140, 0, 0};
    aim["chest"] = {0, -20, 0};
    Rot loose = aim;
    loose["upperArm.R"] = {-80, 60, 0};
    loose["lowerArm.R"] = {-60, 0, 0};
    // Two equal keys at 0.3 s and 1.0 s hold the draw, and the string hand is loose by 1.1 s. The
    // last key is the aim and not the rest pose, so the bow stays up at the end.
    out.push_back(Clip{"shoot",
                       1.4f,
                       false,
                       {{0, rest, {}}, {0.3f, aim, {}}, {1.0f, aim, {}}, {1.1f, loose, {}}, {1.4f, aim, {}}},
                       {}});
    Rot throwBack = rest, throwOut = rest;
    throwBack["upperArm.R"] = {-160, 0, 20};
    throwBack["lowerArm.R"] = {-90, 0, 0};
    throwBack["chest"] = {-5, 30, 0};
    throwOut["upperArm.R"] = {-80, 0, -10};
    throwOut["lowerArm.R"] = {0, 0, 0};
    throwOut["chest"] = {15, -25, 0};
    out.push_back(strike("throw", 0.6f, throwBack, throwOut));

    // Over a low wall with both hands on it, and along or up a wall at a run.
    Rot vaultTuck = crouch;
    vaultTuck["upperArm.L"] = vaultTuck["upperArm.R"] = {-80, 0, 0};
    vaultTuck["upperLeg.L"] = {-80, 0, -30};
    vaultTuck["upperLeg.R"] = {-80, 0, -30};
    // The forward speed of 3 carries the hero 2.4 in the 0.8 s, while the tucked legs and raised
    // hips at 0.3 s belong to the pose alone.
    out.push_back(Clip{"vault",
                       0.8f,
                       false,
                       {{0, {}, {}}, {0.3f, vaultTuck, {0, 0.35f, 0}}, {0.8f, rest, {}}},
                       {0, 0, 3.0f},
                       0,
                       // Over a low wall: the body rises by root motion while the jump and gravity act too.
                       0.55f,
                       0.3f});
    // One pass per side. On the left pass the left arm goes out by 60 degrees and the right by 20;
    // the right pass mirrors this. The gait adds its own 4 degrees, so the left arm ends at -64.
    for (float side : {-1.0f, 1.0f}) {
        Rot lean;
        lean["spine"] = {5, 0, side * 25};
        lean["upperArm.L"] = {0, 0, side < 0 ? -60.0f : -20.0f};
        lean["upperArm.R"] = {0, 0, side > 0 ? 60.0f : 20.0f};
        out.push_back(gait(side < 0 ? "wallRunL" : "wallRunR", 0.6f, 45, 80, 8, 0.04f, {0, 0, 4.5f}, lean));
    }
    Rot upWall;
    upWall["spine"] = {-10, 0, 0};
    upWall["upperArm.L"] = upWall["upperArm.R"] = {-150, 0, 0};
    // The motion is mostly upward: 3 per second over half a second gives 1.5 of height and 0.25
    // forward in each loop.
    out.push_back(gait("wallRunUp", 0.5f, 60, 110, -5, 0.02f, {0, 3.0f, 0.5f}, upWall));

    // Getting up: from the back after a fall on it, from the front after landing face down, and the revival
    // from a death pose.
    Rot onBack, onFront, kneel;
    // Turning the hips tips the whole body, as the other bones hang from them: -85 lays it on its
    // back, 85 on its face.
    onBack["hips"] = {-85, 0, 0};
    onBack["upperArm.L"] = {-20, 0, -60};
    onBack["upperArm.R"] = {-20, 0, 60};
    onFront["hips"] = {85, 0, 0};
    onFront["upperArm.L"] = onFront["upperArm.R"] = {-150, 0, 0};
    // The thigh's -90 and the shin's 90 cancel, so the left shin stands upright with the foot
    // down. On the right, -10 and 100 leave the shin lying back along the ground.
    kneel["upperLeg.L"] = {-90, 0, 0};
    kneel["lowerLeg.L"] = {90, 0, 0};
    kneel["upperLeg.R"] = {-10, 0, 0};
    kneel["lowerLeg.R"] = {100, 0, 0};
    // Starts with the hip turn and offset in which "death01" ends, so it can follow a body on its
    // back. The front version below matches "death02" in the same way.
    out.push_back(Clip{"standUpBack",
                       1.4f,
                       false,
                       {{0, onBack, {0, -0.8f, -0.3f}}, {0.7f, kneel, {0, -0.45f, 0}}, {1.4f, rest, {}}},
                       {}});
    out.push_back(Clip{"standUpFront",
                       1.4f,
                       false,
                       {{0, onFront, {0, -0.8f, 0.3f}}, {0.7f, crouch, {0, -0.4f, 0}}, {1.4f, rest, {}}},
                       {}});
    Rot lying = onBack;
    lying["upperLeg.L"] = {-10, 0, 5};
    lying["upperLeg.R"] = {-5, 0, -8};
    // The first two keys are equal, so the body lies still for 0.6 s before it rises through the
    // kneel.
    out.push_back(Clip{"revive",
                       2.0f,
                       false,
                       {{0, lying, {0, -0.8f, -0.3f}},
                        {0.6f, lying, {0, -0.8f, -0.3f}},
                        {1.3f, kneel, {0, -0.45f, 0}},
                        {2.0f, rest, {}}},
                       {}});

    // Climbing: reaching up to a ledge, and the pull onto the top.
    Rot reach = rest;
    reach["upperArm.L"] = {-170, 0, 10};
    reach["upperArm.R"] = {-170, 0, -10};
    reach["upperLeg.L"] = {-40, 0, 0};
    reach["lowerLeg.L"] = {60, 0, 0};
    // Ends on the reach and not at rest, with the arms nearly where "hang" holds them, so one can
    // follow the other.
    out.push_back(Clip{"climbUp",
                       0.8f,
                       false,
                       {{0, crouch, {0, -0.2f, 0}}, {0.4f, reach, {0, 0.2f, 0}}, {0.8f, reach, {}}},
                       {}});
    Rot hangArms;
    hangArms["upperArm.L"] = {-175, 0, 10};
    hangArms["upperArm.R"] = {-175, 0, -10};
    Rot pressUp = crouch;
    pressUp["upperArm.L"] = pressUp["upperArm.R"] = {-20, 0, 0};
    // Starts with the arms exactly as in "hang". The hips' lift is only part of the pose and
    // returns to zero, while root motion of 0.5 per second moves the hero 0.6 onto the top.
    out.push_back(Clip{"pullUp",
                       1.2f,
                       false,
                       {{0, hangArms, {}}, {0.5f, pressUp, {0, 0.4f, 0.2f}}, {1.2f, rest, {}}},
                       {0, 0, 0.5f}});
}

// The hero's climbing beyond the reach and the pull-up: starts of short climbs and climbs down, the hang with
// the feet on the wall, shimmies that lead with one hand and follow with the other (quick in the first half
// of each cycle going right, in the second going left), the reach at a ledge's end, the turn round a corner,
// and hand-over-hand on climbing boards. The controller moves the body itself, so none carries root motion.
void climbMoves(std::vector<Clip>& out, const Rot& crouch) {
    Rot hang;
    hang["upperArm.L"] = {-175, 0, 10};
    hang["upperArm.R"] = {-175, 0, -10};
    hang["lowerArm.L"] = hang["lowerArm.R"] = {-10, 0, 0};
    // Feet braced against the wall below the ledge.
    Rot braced = hang;
    braced["upperLeg.L"] = {-45, 0, 0};
    braced["upperLeg.R"] = {-35, 0, 0};
    braced["lowerLeg.L"] = {75, 0, 0};
    braced["lowerLeg.R"] = {65, 0, 0};
    braced["spine"] = {-8, 0, 0};
    out.push_back(pose("hangWall", 1.5f, true, braced));

    Rot reachUp = hang;
    reachUp["upperLeg.L"] = {-30, 0, 0};
    reachUp["lowerLeg.L"] = {40, 0, 0};
    out.push_back(Clip{"climbUpShort",
                       0.5f,
                       false,
                       {{0, crouch, {0, -0.15f, 0}}, {0.25f, reachUp, {0, 0.1f, 0}}, {0.5f, braced, {}}},
                       {}});
    Rot reachDown = crouch;
    reachDown["upperArm.L"] = reachDown["upperArm.R"] = {-60, 0, 0};
    reachDown["spine"] = {45, 0, 0};
    out.push_back(Clip{
        "climbDown", 0.8f, false, {{0, {}, {}}, {0.3f, reachDown, {0, -0.35f, 0}}, {0.8f, braced, {}}}, {}});
    out.push_back(Clip{"climbDownShort",
                       0.5f,
                       false,
                       {{0, {}, {}}, {0.2f, reachDown, {0, -0.25f, 0}}, {0.5f, braced, {}}},
                       {}});

    // One shimmy cycle: the leading hand reaches along the ledge while the hips swing after it, then the
    // other hand closes up. `side` is +1 for right, −1 for left.
    auto shimmy = [&](const char* name, float side) {
        Rot lead = braced, close = braced, rest = braced;
        const std::string leadArm = side > 0 ? "upperArm.R" : "upperArm.L";
        const std::string trailArm = side > 0 ? "upperArm.L" : "upperArm.R";
        const std::string leadLeg = side > 0 ? "upperLeg.R" : "upperLeg.L";
        lead[leadArm] = {-160, 0, -35 * side};
        lead[trailArm] = {-175, 0, -5 * side};
        lead[leadLeg] = lead[leadLeg] + V3{0, 0, 20 * side};
        lead["chest"] = {0, 0, 6 * side};
        close[trailArm] = {-165, 0, -25 * side};
        close["chest"] = {0, 0, -4 * side};
        // Going right the reach comes first; going left the same moves play in the other half of the cycle.
        const Pose reach{0, lead, {0.08f * side, 0, 0}}, closeUp{0, close, {0.03f * side, 0, 0}};
        const Pose& first = side > 0 ? reach : closeUp;
        const Pose& second = side > 0 ? closeUp : reach;
        Clip c{name, 1.0f, true, {}, {}};
        c.poses = {{0, rest, {}},
                   {0.25f, first.rot, first.hips},
                   {0.5f, rest, {0.06f * side, 0.02f, 0}},
                   {0.75f, second.rot, second.hips},
                   {1.0f, rest, {}}};
        out.push_back(c);
    };
    shimmy("shimmyR", 1);
    shimmy("shimmyL", -1);

    // At a ledge's end the hero leans out with the outer hand off the stone, looking for more.
    auto hangEnd = [&](const char* name, float side) {
        Rot out2 = braced;
        out2[side > 0 ? "upperArm.R" : "upperArm.L"] = {-120, 0, -40 * side};
        out2["neck"] = {0, -30 * side, 0};
        out2["chest"] = {0, -10 * side, 8 * side};
        out.push_back(pose(name, 1.2f, true, out2, {0.05f * side, 0, 0}));
    };
    hangEnd("hangEndR", 1);
    hangEnd("hangEndL", -1);

    // Round a corner: the body twists towards the new face while the hands change grip.
    auto corner = [&](const char* name, float side) {
        Rot twist = braced, grip = braced;
        twist["hips"] = {0, -35 * side, 0};
        twist["chest"] = {0, -20 * side, 0};
        twist[side > 0 ? "upperArm.R" : "upperArm.L"] = {-150, 0, -45 * side};
        grip["hips"] = {0, -15 * side, 0};
        Clip c{
            name, 0.8f, true, {{0, braced, {}}, {0.4f, twist, {0.06f * side, 0, 0}}, {0.8f, grip, {}}}, {}};
        out.push_back(c);
    };
    corner("cornerR", 1);
    corner("cornerL", -1);

    // Hand over hand: one arm high and the opposite knee up, then the other pair.
    Rot leftHigh, rightHigh;
    for (Rot* r : {&leftHigh, &rightHigh}) (*r)["spine"] = {-6, 0, 0};
    leftHigh["upperArm.L"] = rightHigh["upperArm.R"] = {-178, 0, 0};
    leftHigh["upperArm.R"] = {-120, 0, -12};
    rightHigh["upperArm.L"] = {-120, 0, 12};
    leftHigh["lowerArm.R"] = rightHigh["lowerArm.L"] = {-50, 0, 0};
    leftHigh["upperLeg.R"] = rightHigh["upperLeg.L"] = {-70, 0, 0};
    leftHigh["lowerLeg.R"] = rightHigh["lowerLeg.L"] = {100, 0, 0};
    leftHigh["upperLeg.L"] = rightHigh["upperLeg.R"] = {-15, 0, 0};
    leftHigh["lowerLeg.L"] = rightHigh["lowerLeg.R"] = {25, 0, 0};
    out.push_back(Clip{"wallClimb",
                       1.0f,
                       true,
                       {{0, leftHigh, {}}, {0.5f, rightHigh, {0, 0.04f, 0}}, {1.0f, leftHigh, {}}},
                       {}});
    out.push_back(
        Clip{"wallClimbDown",
             1.0f,
             true,
             {{0, rightHigh, {0, 0.04f, 0}}, {0.5f, leftHigh, {}}, {1.0f, rightHigh, {0, 0.04f, 0}}},
             {}});
    Rot cling = leftHigh;
    cling["upperArm.R"] = {-160, 0, -8};
    cling["lowerArm.R"] = {-15, 0, 0};
    out.push_back(pose("wallHold", 1.5f, true, cling));
}

// The guards' and townsfolk's own gaits and strikes. A gait's speed is the ground its stride covers with a
// foot planted (found by watching the feet), not the speed anything moves the figure at: the crowd plays it
// at the rate that matches the agent's speed. Guards walk and jog at their patrol and chase speeds,
// frightened townsfolk run with arms thrown up, leaning away.
void crowdMoves(std::vector<Clip>& out, const Rot& rest) {
    out.push_back(gait("guards/run", 0.7f, 24, 60, 8, 0.05f, {0, 0, 2.8f}));
    out.push_back(gait("guards/walking", 1.0f, 24, 30, 3, 0.03f, {0, 0, 1.6f}));
    Rot panic;
    panic["upperArm.L"] = {-120, 0, -25};
    panic["upperArm.R"] = {-120, 0, 25};
    panic["lowerArm.L"] = panic["lowerArm.R"] = {-40, 0, 0};
    panic["neck"] = {-15, 0, 0};
    out.push_back(gait("townsfolk/run", 0.6f, 20, 65, 16, 0.06f, {0, 0, 2.0f}, panic));
    std::vector<Clip> quick;
    for (const auto& c : out)
        for (const char* name : {"punch01", "punch02", "kicking01", "kicking02", "sword01", "sword02"})
            if (c.name == name) quick.push_back(c);
    for (auto c : quick) {
        Clip t = telegraphed(c, "guards", rest);
        const bool kick = c.name.starts_with("kicking"), slash = c.name.starts_with("sword");
        if (kick)
            for (auto& p : t.poses)
                if (p.rot.count("upperArm.R")) {
                    p.rot["upperArm.R"] = {25, 0, 15};
                    p.rot["lowerArm.R"] = {-20, 0, 0};
                }
        if (slash) {
            Rot lift = t.poses[0].rot;
            lift["upperArm.R"] = {40, 0, 60};
            lift["lowerArm.R"] = {-20, 0, 0};
            t.poses.insert(t.poses.begin() + 1, {c.length * 0.12f, lift, {}});
        }
        out.push_back(t);
    }
}

} // namespace

std::vector<Clip> clips() {
    std::vector<Clip> out;
    Rot rest;
    // About the forward axis a negative angle lifts the left arm outward, a positive one the right.
    rest["upperArm.L"] = {0, 0, -6};
    rest["upperArm.R"] = {0, 0, 6};
    out.push_back(pose("idle", 2, true, rest));
    out.push_back(gait("walking", 1.0f, 24, 30, 3, 0.03f, {0, 0, 1.4f}));
    out.push_back(gait("run", 0.66f, 42, 70, 12, 0.06f, {0, 0, 4.0f}));
    out.push_back(gait("walkBack", 1.1f, -18, 25, -2, 0.02f, {0, 0, -1.0f}));
    out.push_back(gait("strafeLeft", 1.0f, 10, 20, 2, 0.02f, {-1.2f, 0, 0}));
    out.push_back(gait("strafeRight", 1.0f, 10, 20, 2, 0.02f, {1.2f, 0, 0}));
    Clip turnL = pose("turnLeft", 0.8f, true, rest);
    turnL.turn = -90;
    out.push_back(turnL);
    Clip turnR = pose("turnRight", 0.8f, true, rest);
    turnR.turn = 90;
    out.push_back(turnR);

    Rot talk = rest;
    talk["upperArm.R"] = {-40, 0, -10};
    talk["lowerArm.R"] = {-50, 0, 0};
    Clip talking{"talking", 2, true, {{0, rest, {}}, {0.7f, talk, {}}, {1.3f, rest, {}}, {2, rest, {}}}, {}};
    out.push_back(talking);

    Rot sit;
    sit["upperLeg.L"] = sit["upperLeg.R"] = {-90, 0, 0};
    sit["lowerLeg.L"] = sit["lowerLeg.R"] = {90, 0, 0};
    out.push_back(pose("sitting01", 2, true, sit, {0, -0.45f, 0}));
    Rot sitCross = sit;
    sitCross["upperLeg.L"] = {-90, 0, 30};
    sitCross["upperLeg.R"] = {-90, 0, -30};
    sitCross["lowerLeg.L"] = {120, 0, 0};
    sitCross["lowerLeg.R"] = {120, 0, 0};
    out.push_back(pose("sitting02", 2, true, sitCross, {0, -0.6f, 0}));

    Rot guard;
    guard["upperArm.L"] = {-70, 0, 20};
    guard["upperArm.R"] = {-70, 0, -20};
    guard["lowerArm.L"] = guard["lowerArm.R"] = {-80, 0, 0};
    out.push_back(pose("defend", 0.6f, false, guard, {0, -0.05f, 0}));

    auto punch = [&](const char* name, const char* arm, float side) {
        Rot wind = guard, hit = guard;
        wind[std::string("upperArm.") + arm] = {-40, 0, 30 * side};
        wind["chest"] = {0, 20 * side, 0};
        hit[std::string("upperArm.") + arm] = {-90, 0, 0};
        hit[std::string("lowerArm.") + arm] = {0, 0, 0};
        hit["chest"] = {0, -25 * side, 0};
        out.push_back(strike(name, 0.6f, wind, hit));
    };
    punch("punch01", "R", -1);
    punch("punch02", "L", 1);
    auto kick = [&](const char* name, const char* leg) {
        Rot wind = guard, hit = guard;
        wind[std::string("upperLeg.") + leg] = {-50, 0, 0};
        wind[std::string("lowerLeg.") + leg] = {90, 0, 0};
        hit[std::string("upperLeg.") + leg] = {-85, 0, 0};
        hit[std::string("lowerLeg.") + leg] = {5, 0, 0};
        hit["spine"] = {-15, 0, 0};
        out.push_back(strike(name, 0.8f, wind, hit));
    };
    kick("kicking01", "R");
    kick("kicking02", "L");
    auto slash = [&](const char* name, float side) {
        Rot wind, hit;
        wind["upperArm.R"] = {-160, 0, -20 * side};
        wind["lowerArm.R"] = {-30, 0, 0};
        wind["chest"] = {0, 30 * side, 0};
        hit["upperArm.R"] = {-60, 0, 40 * side};
        hit["lowerArm.R"] = {-10, 0, 0};
        hit["chest"] = {10, -30 * side, 0};
        out.push_back(strike(name, 0.8f, wind, hit));
    };
    slash("sword01", 1);
    slash("sword02", -1);
    auto hit = [&](const char* name, float side) {
        Rot back;
        back["spine"] = {-20, 15 * side, 0};
        back["neck"] = {-20, 0, 0};
        back["upperArm.L"] = {-30, 0, -30};
        back["upperArm.R"] = {-30, 0, 30};
        Clip c{name, 0.5f, false, {{0, {}, {}}, {0.15f, back, {0, -0.03f, 0}}, {0.5f, {}, {}}}, {}};
        out.push_back(c);
    };
    hit("gothit01", 1);
    hit("gothit02", -1);
    // Deaths fall backward, forward, to either side, or crumple to the knees; all end lying still.
    const struct {
        V3 hipsTurn;
        V3 drop;
    } deaths[] = {{{-85, 0, 0}, {0, -0.8f, -0.3f}},
                  {{85, 0, 0}, {0, -0.8f, 0.3f}},
                  {{0, 0, 85}, {0.3f, -0.8f, 0}},
                  {{0, 0, -85}, {-0.3f, -0.8f, 0}},
                  {{60, 0, 10}, {0, -0.75f, 0.2f}}};
    for (int i = 0; i < 5; ++i) {
        Rot down;
        down["hips"] = deaths[i].hipsTurn;
        down["upperLeg.L"] = {-10, 0, 5};
        down["upperLeg.R"] = {-5, 0, -8};
        down["upperArm.L"] = {-20, 0, -60};
        down["upperArm.R"] = {-10, 0, 70};
        Rot knees;
        knees["upperLeg.L"] = knees["upperLeg.R"] = {-30, 0, 0};
        knees["lowerLeg.L"] = knees["lowerLeg.R"] = {60, 0, 0};
        Clip c{"death0" + std::to_string(i + 1),
               1.2f,
               false,
               {{0, {}, {}},
                {0.35f, knees, {0, -0.25f, 0}},
                {0.9f, down, deaths[i].drop},
                {1.2f, down, deaths[i].drop}},
               {}};
        out.push_back(c);
    }
    Rot fear;
    fear["upperArm.L"] = {-150, 0, 10};
    fear["upperArm.R"] = {-150, 0, -10};
    fear["lowerArm.L"] = fear["lowerArm.R"] = {-100, 0, 0};
    fear["spine"] = {20, 0, 0};
    fear["upperLeg.L"] = fear["upperLeg.R"] = {-20, 0, 0};
    fear["lowerLeg.L"] = fear["lowerLeg.R"] = {35, 0, 0};
    out.push_back(pose("terrified", 1, true, fear, {0, -0.12f, 0}));
    Rot pray;
    pray["upperLeg.L"] = {0, 0, 0};
    pray["upperLeg.R"] = {-90, 0, 0};
    pray["lowerLeg.L"] = {90, 0, 0};
    pray["lowerLeg.R"] = {90, 0, 0};
    pray["upperArm.L"] = {-60, 0, 25};
    pray["upperArm.R"] = {-60, 0, -25};
    pray["lowerArm.L"] = pray["lowerArm.R"] = {-70, 0, 0};
    pray["spine"] = {15, 0, 0};
    pray["neck"] = {25, 0, 0};
    out.push_back(pose("dua", 2, true, pray, {0, -0.45f, 0}));
    Rot cheer;
    cheer["upperArm.L"] = {0, 0, -150};
    cheer["upperArm.R"] = {0, 0, 150};
    Clip victory{"Victory", 1, true, {{0, rest, {}}, {0.5f, cheer, {0, 0.1f, 0}}, {1, rest, {}}}, {}};
    out.push_back(victory);
    Rot clapOpen, clapShut;
    clapOpen["upperArm.L"] = {-60, -30, 0};
    clapOpen["upperArm.R"] = {-60, 30, 0};
    clapShut["upperArm.L"] = {-60, 25, 0};
    clapShut["upperArm.R"] = {-60, -25, 0};
    clapOpen["lowerArm.L"] = clapOpen["lowerArm.R"] = clapShut["lowerArm.L"] =
        clapShut["lowerArm.R"] = {-40, 0, 0};
    Clip clapping{
        "Clapping", 0.5f, true, {{0, clapOpen, {}}, {0.25f, clapShut, {}}, {0.5f, clapOpen, {}}}, {}};
    out.push_back(clapping);

    // The hero's moves beyond the walk.
    Rot crouch;
    crouch["upperLeg.L"] = crouch["upperLeg.R"] = {-50, 0, 0};
    crouch["lowerLeg.L"] = crouch["lowerLeg.R"] = {95, 0, 0};
    crouch["spine"] = {25, 0, 0};
    Rot tuck = crouch;
    tuck["upperArm.L"] = {-40, 0, 30};
    tuck["upperArm.R"] = {-40, 0, -30};
    Clip jump{"jump",
              0.8f,
              false,
              {{0, {}, {}}, {0.15f, crouch, {0, -0.25f, 0}}, {0.4f, tuck, {0, 0.1f, 0}}, {0.8f, tuck, {}}},
              {0, 0, 1.0f}};
    out.push_back(jump);
    // Long enough that only a real drop, not a jump or the fall after a wall run, outlasts the ragdoll point.
    out.push_back(pose("fall", 1.5f, true, tuck));
    Clip land{"land", 0.5f, false, {{0, tuck, {}}, {0.15f, crouch, {0, -0.3f, 0}}, {0.5f, rest, {}}}, {}};
    out.push_back(land);
    Clip standUp{"standUp",
                 1.2f,
                 false,
                 {{0, fear, {0, -0.8f, 0}}, {0.6f, crouch, {0, -0.35f, 0}}, {1.2f, rest, {}}},
                 {}};
    out.push_back(standUp);
    Rot hang;
    hang["upperArm.L"] = {-175, 0, 10};
    hang["upperArm.R"] = {-175, 0, -10};
    out.push_back(pose("hang", 1.5f, true, hang));
    // In water: the crawl at the surface, treading water in place, and the dive, streamlined with a
    // dolphin kick (the body's pitch comes from the dive tilt, not from the clip).
    auto stroke = [](float t, float lean, float kick) {
        const float s = std::sin(t * 6.2831853f), c = std::cos(t * 6.2831853f);
        Rot r;
        r["spine"] = {lean, 0, 0};
        r["chest"] = {0, 12 * s, 0};
        r["upperArm.L"] = {-95 - 80 * s, 0, 20};
        r["upperArm.R"] = {-95 + 80 * s, 0, -20};
        r["lowerArm.L"] = {-20 - 15 * c, 0, 0};
        r["lowerArm.R"] = {-20 + 15 * c, 0, 0};
        r["upperLeg.L"] = {kick * s, 0, 0};
        r["upperLeg.R"] = {-kick * s, 0, 0};
        r["lowerLeg.L"] = {10 + kick * std::fmax(0.0f, s), 0, 0};
        r["lowerLeg.R"] = {10 + kick * std::fmax(0.0f, -s), 0, 0};
        return r;
    };
    Clip swim{"swim", 1.2f, true, {}, {}};
    for (int k = 0; k <= 4; ++k) swim.poses.push_back({k * 0.3f, stroke(k / 4.0f, 60, 20), {}});
    out.push_back(swim);
    Clip tread{"treadWater", 1.6f, true, {}, {}};
    for (int k = 0; k <= 4; ++k) {
        const float s = std::sin(k / 4.0f * 6.2831853f);
        Rot r;
        r["spine"] = {8, 0, 0};
        r["upperArm.L"] = {-20, 0, -55 - 20 * s};
        r["upperArm.R"] = {-20, 0, 55 + 20 * s};
        r["lowerArm.L"] = r["lowerArm.R"] = {-35, 0, 0};
        r["upperLeg.L"] = {-35 - 25 * s, 0, 0};
        r["upperLeg.R"] = {-35 + 25 * s, 0, 0};
        r["lowerLeg.L"] = {55 + 30 * s, 0, 0};
        r["lowerLeg.R"] = {55 - 30 * s, 0, 0};
        tread.poses.push_back({k * 0.4f, r, {0, 0.02f * s, 0}});
    }
    out.push_back(tread);
    Clip dive{"dive", 1.0f, true, {}, {}};
    for (int k = 0; k <= 4; ++k) {
        const float s = std::sin(k / 4.0f * 6.2831853f);
        Rot r;
        r["spine"] = {4 * s, 0, 0};
        r["upperArm.L"] = {-172, 0, 6};
        r["upperArm.R"] = {-172, 0, -6};
        r["upperLeg.L"] = r["upperLeg.R"] = {18 * s, 0, 0};
        r["lowerLeg.L"] = r["lowerLeg.R"] = {25 + 25 * s, 0, 0};
        dive.poses.push_back({k * 0.25f, r, {}});
    }
    out.push_back(dive);
    heroMoves(out, rest, guard, crouch);
    climbMoves(out, crouch);
    crowdMoves(out, rest);
    return out;
}

} // namespace kit
