// The bones of one animated character: found by name among the child transforms of its object, with the rest
// pose they had when first bound, a blender that mixes clips and layers into a pose, and the skinning
// palette. Shared by the Animator and the clip player.
#pragma once

#include "AnimationClip.h"
#include "SkinnedMesh.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vt {

struct BonePose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
};

class Rig {
public:
    // Binds to the hierarchy under `root` (once; later calls do nothing).
    void bind(Transform& root);
    bool bound() const { return root_ != nullptr; }
    // A bone by name; "." is the character's own object. Null when there is none.
    Transform* bone(std::string_view name) const;
    // The slot of a bone, created on first request with its current placement as rest pose.
    int slotOf(Transform& bone);
    const std::vector<BonePose>& rest() const { return rest_; }
    // Slot per bone curve of a clip, -1 for bones the character lacks (logged once per clip and bone).
    const std::vector<int>& slotsFor(const AnimationClip& clip);
    // 1 for the slots whose bones a layer mask names; all 1 for an empty mask.
    std::vector<uint8_t> maskSlots(const std::vector<std::string>& mask);

    // Writes a pose (one entry per slot) to the bone transforms.
    void apply(const std::vector<BonePose>& pose) const;

    // Skinning: binds `mesh` bones by name and fills `palette` with, per mesh bone, the matrix taking a
    // mesh-space vertex to world space (bone's world placement times its inverse bind pose).
    void computePalette(const SkinnedMesh& mesh, std::vector<Mat4>& palette);

private:
    struct SkinBone {
        Transform* bone;
        // Index of the parent among the earlier skin bones, or -1 to start from the bone's own world matrix.
        int parent;
        int meshIndex;
    };
    void bindSkin(const SkinnedMesh& mesh);

    Transform* root_ = nullptr;
    std::unordered_map<std::string, Transform*> byName_;
    std::vector<Transform*> slots_;
    std::vector<BonePose> rest_;
    std::unordered_map<const Transform*, int> slotIndex_;
    std::map<const AnimationClip*, std::vector<int>> clipSlots_;
    const SkinnedMesh* skinMesh_ = nullptr;
    std::vector<SkinBone> skin_;
    std::vector<Mat4> world_;
};

// Mixes weighted clip samples into one pose, then lays that pose over another with a layer weight. Bones
// that only some of the clips move take the rest pose from the others, so weights always add up.
class PoseBlender {
public:
    void begin(const std::vector<BonePose>& rest);
    void addClip(const AnimationClip& clip, const std::vector<int>& slots, float clipTime, float weight);
    bool empty() const { return total_ <= 0; }
    // Lays the mixed pose over `pose` with `layerWeight`, on the slots a layer mask allows (null for all).
    void mixInto(std::vector<BonePose>& pose, float layerWeight, const std::vector<uint8_t>* mask) const;

private:
    struct Sum {
        Vec3 position;
        float rotation[4] = {0, 0, 0, 0};
        Vec3 scale;
        float wPosition = 0, wRotation = 0, wScale = 0;
    };
    const std::vector<BonePose>* rest_ = nullptr;
    std::vector<Sum> sums_;
    std::vector<int> touched_;
    float total_ = 0;
};

// Weighted average of rotations by normalized sum, for blending few rotations that lie close together.
Quat nlerp(Quat a, Quat b, float t);

} // namespace vt
