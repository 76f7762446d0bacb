// Bone binding, pose blending and skinning matrices behind Rig.h.
#include "Rig.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <algorithm>

namespace vt {

Quat nlerp(Quat a, Quat b, float t) {
    // Both signs of a quaternion mean the same rotation; flipping b here makes the blend take the
    // shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

// ---- Rig

void Rig::bind(Transform& root) {
    // Only the first call binds; a later one is ignored, even with another root.
    if (root_) return;
    root_ = &root;
    auto walk = [&](auto& self, Transform& t) -> void {
        for (int i = 0; i < t.childCount(); ++i) {
            Transform& c = *t.getChild(i);
            // The walk goes depth first and keeps the first bone of a name, so a later duplicate
            // cannot be found. The root itself is not entered by name; bone() gives it for ".".
            byName_.try_emplace(c.gameObject().name, &c);
            self(self, c);
        }
    };
    walk(walk, root);
}

Transform* Rig::bone(std::string_view name) const {
    if (name == ".") return root_;
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// A slot is given at first use and takes the bone's present local transform as its rest pose, so
// this must run before animation moves the bone. slots_ and rest_ grow together and share the
// index.
int Rig::slotOf(Transform& bone) {
    auto it = slotIndex_.find(&bone);
    if (it != slotIndex_.end()) return it->second;
    int slot = static_cast<int>(slots_.size());
    slots_.push_back(&bone);
    rest_.push_back({bone.localPosition(), bone.localRotation(), bone.localScale()});
    slotIndex_[&bone] = slot;
    return slot;
}

// The result is cached by the clip's address, so a missing bone is logged once per clip. The first
// call for a clip may add slots, and poses or masks sized earlier will not cover them.
const std::vector<int>& Rig::slotsFor(const AnimationClip& clip) {
    auto it = clipSlots_.find(&clip);
    if (it != clipSlots_.end()) return it->second;
    std::vector<int> slots;
    for (const auto& b : clip.bones()) {
        Transform* t = bone(b.bone);
        if (!t) {
            Log::write(clip.path() + ": bone \"" + b.bone + "\" is not under " + root_->gameObject().name +
                       "; its curves are ignored");
            // The -1 keeps the list parallel to clip.bones(); PoseBlender::addClip skips it.
            slots.push_back(-1);
            continue;
        }
        slots.push_back(slotOf(*t));
    }
    return clipSlots_.emplace(&clip, std::move(slots)).first->second;
}

// Names match single bones, not their children. A named bone without a slot is passed over, so the
// clips' slots need to be assigned before the mask is built.
std::vector<uint8_t> Rig::maskSlots(const std::vector<std::string>& mask) {
    std::vector<uint8_t> out(slots_.size(), mask.empty() ? 1 : 0);
    for (const auto& name : mask)
        if (Transform* t = bone(name)) {
            auto it = slotIndex_.find(t);
            if (it != slotIndex_.end()) out[it->second] = 1;
        }
    return out;
}

// Writes every slot the pose covers, so a bone that no clip moves now goes back to the rest value
// the pose started from.
void Rig::apply(const std::vector<BonePose>& pose) const {
    for (size_t i = 0; i < pose.size() && i < slots_.size(); ++i) {
        slots_[i]->setLocalPosition(pose[i].position);
        slots_[i]->setLocalRotation(pose[i].rotation);
        slots_[i]->setLocalScale(pose[i].scale);
    }
}

void Rig::bindSkin(const SkinnedMesh& mesh) {
    skinMesh_ = &mesh;
    skin_.clear();
    std::vector<std::pair<int, int>> byDepth;
    for (size_t i = 0; i < mesh.boneNames.size(); ++i) {
        Transform* t = bone(mesh.boneNames[i]);
        if (!t) {
            Log::write(mesh.path + ": bone \"" + mesh.boneNames[i] + "\" is not under " +
                       root_->gameObject().name + "; it keeps its bind pose");
            continue;
        }
        int depth = 0;
        for (Transform* p = t->parent(); p; p = p->parent()) ++depth;
        byDepth.emplace_back(depth, static_cast<int>(i));
    }
    // Parents before children, so that each bone's world matrix builds on its parent's.
    std::stable_sort(byDepth.begin(), byDepth.end());
    for (auto [depth, meshIndex] : byDepth) {
        Transform* t = bone(mesh.boneNames[meshIndex]);
        // Stays -1 when the bone's direct parent is not one of the mesh's bones; computePalette
        // then takes its full world matrix instead. The depth order means a parent in the mesh is
        // already in skin_.
        int parent = -1;
        for (size_t j = 0; j < skin_.size(); ++j)
            if (skin_[j].bone == t->parent()) parent = static_cast<int>(j);
        skin_.push_back({t, parent, meshIndex});
    }
}

void Rig::computePalette(const SkinnedMesh& mesh, std::vector<Mat4>& palette) {
    if (skinMesh_ != &mesh) bindSkin(mesh);
    palette.assign(mesh.boneNames.size(), Mat4{});
    world_.resize(skin_.size());
    for (size_t j = 0; j < skin_.size(); ++j) {
        const SkinBone& b = skin_[j];
        // Building on the parent's stored matrix avoids walking up the whole hierarchy for each
        // bone.
        world_[j] = b.parent < 0
                        ? b.bone->localToWorld()
                        : world_[b.parent] * Mat4::trs(b.bone->localPosition(), b.bone->localRotation(),
                                                       b.bone->localScale());
        // The inverse bind pose takes a vertex into the bone's space and the world matrix carries
        // it to where the bone is now. Entries follow the mesh's bone order, not the depth order
        // of skin_.
        palette[b.meshIndex] = world_[j] * mesh.inverseBindPoses[b.meshIndex];
    }
}

// ---- PoseBlender

void PoseBlender::begin(const std::vector<BonePose>& rest) {
    // Only a pointer is kept, so the rest pose must outlive the blend and keep its length, which
    // also sizes sums_.
    rest_ = &rest;
    sums_.assign(rest.size(), Sum{});
    touched_.clear();
    total_ = 0;
}

void PoseBlender::addClip(const AnimationClip& clip, const std::vector<int>& slots, float clipTime,
                          float weight) {
    if (weight <= 0) return;
    // Counted even for bones this clip has no curve for; mixInto fills their share with the rest
    // pose. The weights need not add up to 1.
    total_ += weight;
    const auto& bones = clip.bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        int s = slots[i];
        if (s < 0) continue;
        Sum& sum = sums_[s];
        // Zero weights mark a slot not summed yet. mixInto visits only listed slots, so other
        // bones keep what lower layers gave them.
        if (sum.wPosition == 0 && sum.wRotation == 0 && sum.wScale == 0) touched_.push_back(s);
        const BoneCurves& b = bones[i];
        if (!b.position.empty()) {
            sum.position += b.position.sampleVec3(clipTime) * weight;
            sum.wPosition += weight;
        }
        if (!b.rotation.empty()) {
            Quat q = b.rotation.sampleQuat(clipTime);
            const Quat& ref = (*rest_)[s].rotation;
            // Same hemisphere as the rest rotation, so that the sum does not cancel out.
            float sign = q.x * ref.x + q.y * ref.y + q.z * ref.z + q.w * ref.w < 0 ? -weight : weight;
            sum.rotation[0] += q.x * sign;
            sum.rotation[1] += q.y * sign;
            sum.rotation[2] += q.z * sign;
            sum.rotation[3] += q.w * sign;
            sum.wRotation += weight;
        }
        if (!b.scale.empty()) {
            sum.scale += b.scale.sampleVec3(clipTime) * weight;
            sum.wScale += weight;
        }
    }
}

void PoseBlender::mixInto(std::vector<BonePose>& pose, float layerWeight,
                          const std::vector<uint8_t>* mask) const {
    if (total_ <= 0 || layerWeight <= 0) return;
    for (int s : touched_) {
        if (mask && !(*mask)[s]) continue;
        const Sum& sum = sums_[s];
        const BonePose& r = (*rest_)[s];
        // Example: clips weigh 0.6 and 0.4 and only the first moves the bone, to x = 10. With rest
        // at x = 5 the result is 6 + 5 * 0.4 = 8.
        float fill = 1.0f / total_;
        BonePose mixed;
        mixed.position = (sum.position + r.position * (total_ - sum.wPosition)) * fill;
        mixed.scale = (sum.scale + r.scale * (total_ - sum.wScale)) * fill;
        // The rotation needs no fill factor, as normalizing removes the scale.
        float restW = total_ - sum.wRotation;
        mixed.rotation = Quat{sum.rotation[0] + r.rotation.x * restW, sum.rotation[1] + r.rotation.y * restW,
                              sum.rotation[2] + r.rotation.z * restW, sum.rotation[3] + r.rotation.w * restW}
                             .normalized();
        BonePose& out = pose[s];
        // At full weight the layer replaces what lower layers left; below that it is blended over
        // it, so the order of layers matters.
        if (layerWeight >= 1) {
            out = mixed;
            continue;
        }
        out.position = lerp(out.position, mixed.position, layerWeight);
        out.scale = lerp(out.scale, mixed.scale, layerWeight);
        out.rotation = nlerp(out.rotation, mixed.rotation, layerWeight);
    }
}

} // namespace vt
