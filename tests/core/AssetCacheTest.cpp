// The asset cache: each file read and made once however many users it has, kept while anything holds it,
// released by unloadUnusedAssets once nothing does, and never reaching outside the asset folder.
#include "platform/core/AssetCache.h"
#include "common/Cues.h"
#include "common/TempDir.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Wave.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Both the asset root and the shared cache outlive a single test, so the destructor resets both.
// Its body runs before `dir` is destroyed, so the cache is emptied while the temporary folder
// still exists.
struct CacheFixture : ::testing::Test {
    bool quiet = test::quietLog();
    test::TempDir dir;
    CacheFixture() { Assets::setRoot(dir.path()); }
    ~CacheFixture() override {
        AssetCache::shared().clear();
        Assets::setRoot(VT_SOURCE_DIR "/assets");
    }
    // A silent wave file of `frames` frames.
    void writeWave(const std::string& rel, size_t frames) const {
        // Creates the parent folders, so that they exist when the writer opens the file.
        dir.write(rel, "");
        wave::Writer w;
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(w.open(dir.file(rel), 22050, 1));
        std::vector<int16_t> samples(frames, 0);
        w.write(samples.data(), samples.size());
        w.close();
    }
};

TEST_F(CacheFixture, AnAssetIsKeptWhileHeldAndReleasedOnceNothingHoldsIt) {
    writeWave("sounds/held.wav", 100);
    writeWave("sounds/field.wav", 100);
    writeWave("sounds/loose.wav", 100);
    World world;
    AudioClipPtr held = AudioClip::load("sounds/held.wav");
    auto& source = world.createObject("Source").addComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = AudioClip::load("sounds/field.wav");
    // Weak pointers watch the clips without keeping them alive. The pointer returned for loose.wav
    // dies with this statement, so the test itself no longer holds that clip.
    std::weak_ptr<const AudioClip> field = source.clip, loose = AudioClip::load("sounds/loose.wav");
    EXPECT_EQ(AudioClip::load("sounds/held.wav"), held) << "one clip per file";

    // The files change on disk: while an asset is cached, loading it gives what was read the first time.
    for (const char* f : {"sounds/held.wav", "sounds/field.wav", "sounds/loose.wav"}) writeWave(f, 200);
    // 100 frames, not the 200 now on disk, shows that the cache kept a clip no user held. The
    // temporary pointer is gone again before the unload below.
    EXPECT_EQ(AudioClip::load("sounds/loose.wav")->frameCount(), 100u);

    world.unloadUnusedAssets();
    EXPECT_TRUE(loose.expired()) << "nothing held it";
    EXPECT_FALSE(field.expired()) << "a component's field holds it";
    EXPECT_EQ(AudioClip::load("sounds/held.wav"), held);
    EXPECT_EQ(AudioClip::load("sounds/loose.wav")->frameCount(), 200u) << "read afresh after its release";

    // The frame after destroy comes before the unload, so that the component and the reference in
    // its `clip` field are gone by then. `source` must not be used past that frame.
    world.destroy(&source.gameObject());
    world.frame(1.0f / 60);
    world.unloadUnusedAssets();
    EXPECT_TRUE(field.expired()) << "its object is gone";
    EXPECT_EQ(AudioClip::load("sounds/held.wav"), held);
}

TEST_F(CacheFixture, MeshCollidersOfOneFileShareOneParse) {
    dir.write("meshes/ramp.json", R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "indices": [0, 1, 2]})");
    World world;
    auto& a = world.createObject("A").addComponent<MeshCollider>();
    auto& b = world.createObject("B").addComponent<MeshCollider>();
    a.mesh = b.mesh = "meshes/ramp.json";
    a.markChanged();
    b.markChanged();
    ASSERT_EQ(a.localVertices().size(), 3u);
    // Addresses are compared because two separate parses would also give equal contents.
    EXPECT_EQ(&a.localVertices(), &b.localVertices()) << "the same parsed vertices";
    EXPECT_EQ(&a.localTriangles(), &b.localTriangles());
    EXPECT_EQ(a.localTriangles(), (std::vector<int>{0, 1, 2}));
}

TEST_F(CacheFixture, PathsOutsideTheAssetFolderAreRefusedUnread) {
    dir.write("outside.wav", "");
    writeWave("outside.wav", 10);
    // The root moves one level down, so "../outside.wav" names the real wave file just written,
    // and a refusal can't be put down to a missing file.
    Assets::setRoot(dir.file("assets"));
    for (const char* path : {"../outside.wav", "/etc/hostname", ""}) {
        // Cleared for each path, so that a message logged for the previous one can't satisfy the
        // check.
        Log::clearCapture();
        AudioClipPtr clip = AudioClip::load(path);
        // A refused load still returns a clip object, so the test asks `loaded()` rather than
        // checking for null.
        EXPECT_FALSE(clip->loaded()) << path;
        EXPECT_TRUE(Log::contains("not a path inside the asset folder")) << path;
    }
}

} // namespace
} // namespace vt
