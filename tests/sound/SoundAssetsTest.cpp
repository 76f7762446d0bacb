// The clips that the sound manager's template names: all present, all different, each fit for its role, and
// the looping ones without a jump where they wrap around.
#include "platform/core/World.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace vt;

namespace {

// Reads the sound manager straight from the loaded template, without instantiating it or running a
// frame, and measures the decoded samples of its clips. A table pairs each field with a role; one
// loop then checks format and loudness, the limits of the role, and the samples against those of
// the clips before. The helpers supply the measures: rms gives the level of a half-open sample
// range on a scale where full swing is 1, and 0 for an empty range, while typicalLargeStep gives
// the jump allowed at a loop's seam.
double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The step from one sample to the next that only one step in a thousand exceeds.
int typicalLargeStep(const std::vector<int16_t>& s) {
    // Needs at least two samples, since a single one has no step. With 10001 samples there are
    // 10000 steps and k points at index 9990, so at most nine steps are larger. nth_element puts
    // just that position in its sorted place, which is all the result needs.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    auto k = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), k, steps.end());
    return *k;
}

TEST(SoundAssets, EveryClipOfTheTemplateIsPresentDistinctAndFitsItsRole) {
    World world;
    GameObject* prefab = world.loadTemplate("templates/SoundManager.json");
    ASSERT_TRUE(prefab);
    const SoundManager& sm = *prefab->getComponent<SoundManager>();
    // The role selects the limits in the switch below. The footsteps are listed as LoopingMusic
    // because they loop too, so their seam matters rather than their length.
    enum Role { Tick, Effect, Voice, LoopingMusic, EndingMusic };
    struct Slot {
        const char* field;
        // A field with a single clip becomes a list of one, so the loop treats it like the voice
        // lists.
        std::vector<AudioClipPtr> clips;
        Role role;
    } slots[] = {
        {"buttonClickSound", {sm.buttonClickSound}, Tick},
        {"letterTypingSound", {sm.letterTypingSound}, Tick},
        {"footStepsSound", {sm.footStepsSound}, LoopingMusic},
        {"switchWeaponSound", {sm.switchWeaponSound}, Effect},
        {"weaponSelectionSound", {sm.weaponSelectionSound}, Effect},
        {"punchSound", {sm.punchSound}, Effect},
        {"kickSound", {sm.kickSound}, Effect},
        {"jumpSound", {sm.jumpSound}, Effect},
        {"defendSound", {sm.defendSound}, Effect},
        {"swordHitSound01", {sm.swordHitSound01}, Effect},
        {"swordHitSound02", {sm.swordHitSound02}, Effect},
        {"closedDoorSound", {sm.closedDoorSound}, Effect},
        {"surrikenThrowSound", {sm.surrikenThrowSound}, Effect},
        {"arrowReleaseSound", {sm.arrowReleaseSound}, Effect},
        {"arrowHitSound", {sm.arrowHitSound}, Effect},
        {"itemPicSound", {sm.itemPicSound}, Effect},
        {"gotHitSounds", sm.gotHitSounds, Voice},
        {"deathSound", sm.deathSound, Voice},
        {"helpMeVO", sm.helpMeVO, Voice},
        {"terrifiedVO", sm.terrifiedVO, Voice},
        {"playerAlertsVO", sm.playerAlertsVO, Voice},
        {"fightExpressionsVO", sm.fightExpressionsVO, Voice},
        {"menuMusic", {sm.menuMusic}, LoopingMusic},
        {"gamePlayMusic", {sm.gamePlayMusic}, LoopingMusic},
        {"dialogSwitchMusic", {sm.dialogSwitchMusic}, LoopingMusic},
        {"levelSuccessMusic", {sm.levelSuccessMusic}, EndingMusic},
        {"levelFailMusic", {sm.levelFailMusic}, EndingMusic},
    };
    // One entry is enough for the other lists, but SoundManagerTest expects voice 7 to play the
    // clip named terrified_02, so a shorter list would not do here.
    EXPECT_GE(sm.helpMeVO.size(), 2u);
    EXPECT_GE(sm.terrifiedVO.size(), 2u);
    std::vector<AudioClipPtr> seen;
    for (const auto& slot : slots) {
        ASSERT_FALSE(slot.clips.empty()) << slot.field;
        for (const auto& loaded : slot.clips) {
            // A fatal check, because the lines below dereference the clip.
            ASSERT_TRUE(loaded && loaded->loaded()) << slot.field;
            // Ogg clips play streamed; their samples are checked decoded whole.
            AudioClipPtr clip = loaded->streamed()
                                    ? AudioClip::decodeFile(Assets::path(loaded->name()), loaded->name())
                                    : loaded;
            EXPECT_EQ(clip->frameCount(), loaded->frameCount()) << clip->name();
            const auto& s = clip->samples();
            EXPECT_EQ(clip->channels(), 1) << clip->name();
            EXPECT_EQ(clip->frequency(), 22050) << clip->name();
            // 0.02 of full scale is about 655 of 32768.
            EXPECT_GT(rms(s, 0, s.size()), 0.02) << clip->name() << " is audible";
            float len = clip->length();
            switch (slot.role) {
            case Tick:
                EXPECT_LT(len, 0.1f) << clip->name();
                break;
            case Effect:
                EXPECT_LT(len, 1.5f) << clip->name();
                break;
            case Voice:
                EXPECT_LT(len, 2.5f) << clip->name();
                break;
            case LoopingMusic:
                // Wrapping from the last sample to the first is no bigger a step than the clip takes anyway.
                EXPECT_LE(std::abs(s.back() - s.front()), typicalLargeStep(s)) << clip->name();
                break;
            case EndingMusic: {
                EXPECT_GT(len, 3.0f) << clip->name();
                // 0.05 s at 22050 Hz is 1102.5, cut to 1102 samples. One sample per frame is
                // assumed, which the channel check above covers.
                size_t tail = static_cast<size_t>(0.05 * clip->frequency());
                EXPECT_LT(rms(s, s.size() - tail, s.size()), 0.01) << clip->name() << " fades out to silence";
                break;
            }
            }
            // Compares contents, not names or pointers, and across slots as well as within one
            // list, so a copy of a clip under another file name fails too.
            for (const auto& other : seen)
                EXPECT_NE(other->samples(), s) << clip->name() << " sounds the same as " << other->name();
            seen.push_back(clip);
        }
    }
}

} // namespace
