// The clip player of guards and civilians: named clips played, cross-faded and asked whether they play.
#pragma once

#include "AnimationClip.h"
#include "Rig.h"
#include "SkinnedMesh.h"
#include "platform/core/Object.h"

#include <string_view>
#include <vector>

namespace vt {

// Whether a character out of every view still poses its bones.
enum class AnimationCullingType { AlwaysAnimate, BasedOnRenderers };
template <> struct EnumNames<AnimationCullingType> {
    static constexpr std::array<const char*, 2> names{"AlwaysAnimate", "BasedOnRenderers"};
};

class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // Designer fields: the clips it can play (named by their file names), the one it starts with.
    std::vector<AnimationClipPtr> clips;
    AnimationClipPtr clip;
    bool playAutomatically = true;
    SkinnedMeshPtr mesh;
    // BasedOnRenderers: out of view, the clips' times, fades and events go on (so that IsPlaying keeps its
    // timing) but the bones are posed only on the frame a clip ends, so that a last pose is still held.
    AnimationCullingType cullingType = AnimationCullingType::AlwaysAnimate;

    // Plays the clip alone at full weight. A clip that is already playing goes on where it is; one that is
    // not starts from its beginning. Unknown names log and change nothing.
    void Play(std::string_view name);
    // Fades the clip in and every other clip out over `fadeLength` seconds, with the same rule on restarts.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    // True from Play or CrossFade until the clip has faded out, been stopped, or (not looping) reached its
    // end.
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    void Stop();
    // Plays every clip that carries the character along (root motion) at the rate whose stride covers
    // `metresPerSecond` over the ground, so that feet keep to the ground however fast something else moves
    // the character; other clips keep their own pace.
    void matchGroundSpeed(float metresPerSecond);
    // Play by name, for scene data (buttons, animation events).
    void playNamed(std::string name);
    // Seconds into the clip (unwrapped), 0 when it is not playing.
    float time(std::string_view name) const;
    // The clip's current blend weight.
    float weight(std::string_view name) const;

    // World-space skinning matrices of `mesh`, as of the last frame (see skinningPalette).
    const std::vector<Mat4>& skinningPalette() const { return palette_; }
    // Set by whatever draws the character: whether any view saw it last frame.
    void setVisible(bool visible) { visible_ = visible; }
    // Out of view and allowed to skip its bones.
    bool culled() const { return cullingType == AnimationCullingType::BasedOnRenderers && !visible_; }

    void start() override;
    void onEnable() override;
    void onDisable() override;

    // The animation system's steps.
    void evaluate(float dt);
    void updatePalette();

private:
    struct Track {
        const AnimationClip* clip;
        double time = 0, previous = 0;
        float weight = 0, target = 0, fadeRate = 0, rate = 1;
        // The clip's own ground speed, looked up once.
        float groundSpeed = 0;
        bool playing = false, fresh = true;
    };
    Track* track(std::string_view name);
    const Track* track(std::string_view name) const;
    void begin(Track& t);

    std::vector<Track> tracks_;
    Rig rig_;
    PoseBlender blender_;
    std::vector<BonePose> pose_;
    std::vector<Mat4> palette_;
    bool registered_ = false;
    bool visible_ = true;
};

} // namespace vt
