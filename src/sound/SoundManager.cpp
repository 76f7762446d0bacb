// The sound manager's channels, gates, delays and random picks, and its field bindings for scene data.
#include "sound/SoundManager.h"

#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace {

// One of `clips` at a random number below `span` folded onto the list, so that every clip comes up; none
// for an empty list.
vt::AudioClipPtr pickAtRandom(const std::vector<vt::AudioClipPtr>& clips, int span) {
    // With four clips a draw of 7 picks element 3. The modulo runs only for a non-empty list, so
    // it never divides by zero.
    int r = vt::Random::range(0, span);
    return clips.empty() ? nullptr : clips[static_cast<size_t>(r) % clips.size()];
}

// A list shorter than expected gives a null clip instead of a read past its end.
vt::AudioClipPtr element(const std::vector<vt::AudioClipPtr>& clips, size_t index) {
    return index < clips.size() ? clips[index] : nullptr;
}

// A missing clip counts as 0 seconds, so a routine that waits for its end goes on at once and a
// busy channel is not held up.
float lengthOf(const vt::AudioClipPtr& clip) {
    return clip ? clip->length() : 0.0f;
}

// Every play unmutes its source: the player has no volume or mute setting of his own.
void startClip(vt::AudioSource& source, const vt::AudioClipPtr& clip, float pitch, float volume) {
    // `loop` is not touched here, so a caller that cares sets it first. Clearing `mute` matters on
    // the extra channel, which PlayExtraSound silences by muting.
    source.clip = clip;
    source.pitch = pitch;
    source.volume = volume;
    source.mute = false;
    source.play();
}

} // namespace

void SoundManager::start() {
    // The scene that holds the manager is loaded again whenever the player goes back to it; a second manager
    // would play every sound and the music once more, so the one that finds a kept manager leaves.
    for (vt::GameObject* other : world().findGameObjectsWithTag("SoundManager")) {
        // Only a manager that has already set `kept_` counts. When two new ones meet, neither is
        // kept yet, so the first to start stays and the second finds it and leaves, before it can
        // restart the music.
        auto* kept = other->getComponent<SoundManager>();
        if (other != &gameObject() && kept && kept->kept_) {
            world().destroy(&gameObject());
            return;
        }
    }
    kept_ = true;
    // A level carries its own manager among its parts; kept where it stands, the whole level would outlive
    // the next load (a restart would build the level again beside the old one), so it leaves the level.
    if (transform().parent()) transform().setParent(nullptr);
    world().dontDestroyOnLoad(gameObject());
    PlayMusic(0);
}

// The gate closes here and is opened again by the last step of the timed routine, so it covers the
// delay as well as the clip. A dropped request leaves the recorded ids as they were.
void SoundManager::PlaySound(int id) {
    if (isSoundPlayed) return;
    isSoundPlayed = true;
    // The ids are recorded before the switch, so an id with no effect of its own is recorded too.
    mSoundPreviousID = mSoundCurrentID;
    mSoundCurrentID = id;
    vt::AudioClipPtr clip;
    float delay = 0;
    switch (id) {
    case 0:
        clip = buttonClickSound;
        break;
    case 1:
        clip = closedDoorSound;
        break;
    case 2:
        clip = swordHitSound01, delay = 0.1f;
        break;
    case 3:
        clip = swordHitSound02, delay = 0.1f;
        break;
    case 4:
        clip = punchSound, delay = 0.15f;
        break;
    case 5:
        clip = kickSound, delay = 0.25f;
        break;
    case 6:
        clip = switchWeaponSound;
        break;
    case 7:
        clip = surrikenThrowSound;
        break;
    // The bow's release sounds when the arrow leaves, a second after the shot begins.
    case 8:
        clip = arrowReleaseSound, delay = 1.0f;
        break;
    case 9:
        clip = arrowHitSound;
        break;
    case 10:
        clip = jumpSound;
        break;
    case 11:
        clip = defendSound;
        break;
    case 12:
        clip = pickAtRandom(gotHitSounds, 9999);
        break;
    case 13:
        clip = pickAtRandom(deathSound, 9999);
        break;
    case 14:
        clip = weaponSelectionSound;
        break;
    case 15:
        clip = itemPicSound;
        break;
    case 16:
        clip = letterTypingSound;
        break;
    default:
        // No routine starts for an unknown id, so the gate has to be opened here or the channel
        // would stay shut.
        isSoundPlayed = false;
        return;
    }
    // For the kick, a clip of 0.6 seconds keeps the gate closed for about 0.85: 0.25 of delay,
    // then the clip. An unassigned clip holds it for the delay alone.
    startRoutine(PlaySoundWithDelay(clip, delay, false, 1, 1));
    // Typing runs under the cut-scene texts letter by letter and must not hold up other effects.
    if (id == 16) isSoundPlayed = false;
}

// Music has no gate and no routine: the settings go straight to the source. An unknown id returns
// before touching it, so the current music plays on.
void SoundManager::PlayMusic(int id) {
    vt::AudioClipPtr clip;
    float volume = 1;
    bool loop = true;
    switch (id) {
    case 0:
        clip = menuMusic;
        break;
    case 1:
        clip = gamePlayMusic, volume = 0.65f;
        break;
    case 2:
        // The two result pieces play once and are followed by silence until the next PlayMusic
        // call.
        clip = levelFailMusic, loop = false;
        break;
    case 3:
        clip = levelSuccessMusic, loop = false;
        break;
    case 4:
        clip = dialogSwitchMusic, volume = 0.65f;
        break;
    default:
        return;
    }
    if (!MusicAudioSource) return;
    MusicAudioSource->mute = false;
    MusicAudioSource->clip = clip;
    MusicAudioSource->volume = volume;
    MusicAudioSource->loop = loop;
    MusicAudioSource->play();
}

// Works like PlaySound with a gate of its own, so a voice and an effect can sound together. Ids 2
// and 3 draw from the same lists as effects 12 and 13.
void SoundManager::PlayVoiceOverSound(int id) {
    if (isVoiceOverPlaying) return;
    isVoiceOverPlaying = true;
    vt::AudioClipPtr clip;
    switch (id) {
    case 0:
        clip = pickAtRandom(fightExpressionsVO, 99999);
        break;
    case 1:
        clip = pickAtRandom(playerAlertsVO, 99999);
        break;
    case 2:
        clip = pickAtRandom(gotHitSounds, 9999);
        break;
    case 3:
        clip = pickAtRandom(deathSound, 9999);
        break;
    case 4:
        clip = element(helpMeVO, 0);
        break;
    case 5:
        clip = element(helpMeVO, 1);
        break;
    case 6:
        clip = element(terrifiedVO, 0);
        break;
    case 7:
        clip = element(terrifiedVO, 1);
        break;
    default:
        // As in PlaySound, an unknown id must open the gate again itself.
        isVoiceOverPlaying = false;
        return;
    }
    startRoutine(PlayVoiceOverSoundWithDelay(clip, 0, false, 1, 1));
}

void SoundManager::PlayMultipleVoiceOverSound(int id) {
    if (isMultipleVoiceOverPlaying) return;
    // Any other id leaves the gate open. The end of PlayVoiceOverSoundsWithDelay opens it again.
    isMultipleVoiceOverPlaying = id == 0;
}

// The list is taken by value because the routine outlives the call that starts it. Clips of 1 and
// 2 seconds with a delay of 0.5, played twice, take about 8 seconds.
vt::Routine SoundManager::PlayVoiceOverSoundsWithDelay(std::vector<vt::AudioClipPtr> clips, float delay,
                                                       int repeatCount, float pitch, float volume) {
    vt::Ref<vt::AudioSource> target(MultipleVoiceOverAudioSource);
    for (int r = 0; r < repeatCount; ++r)
        for (const auto& clip : clips) {
            co_await vt::WaitForSeconds(delay);
            // The source is looked up again after each wait. If it is gone, the clip is skipped
            // but the timing runs on, so the gate below is still reached.
            if (vt::AudioSource* s = target.get()) startClip(*s, clip, pitch, volume);
            co_await vt::WaitForSeconds(lengthOf(clip));
        }
    // Also reached at once for an empty list or a repeat count of 0.
    isMultipleVoiceOverPlaying = false;
}

// There is no gate here: each call acts at once, and `pitch` is used by id 3 only.
void SoundManager::PlayExtraSound(int id, float pitch) {
    switch (id) {
    case 0:
        // Muting leaves the loop running silently, so id 3 can bring it back without starting it
        // again.
        if (ExtraAudioSource) ExtraAudioSource->mute = true;
        break;
    case 1:
        startRoutine(PlayExtraSoundWithDelay(footStepsSound, 0, true, 0.5f, 1));
        break;
    case 2:
        startRoutine(PlayExtraSoundWithDelay(footStepsSound, 0, true, 1, 1));
        break;
    case 3:
        // The hero's stick sets this every physics step; at rest the pitch is 0 and the loop holds still.
        if (ExtraAudioSource) {
            // This never calls play, so the loop has to be running already for the pitch to be
            // heard.
            ExtraAudioSource->pitch = pitch;
            ExtraAudioSource->mute = false;
        }
        break;
    default:
        break;
    }
}

// The source belongs to the caller, so none of the manager's gates apply. Slow steps run at pitch
// 0.75 here, against 0.5 on the extra channel. Other ids do nothing.
void SoundManager::PlaySoundWithAudioSource(vt::AudioSource* source, int id) {
    switch (id) {
    case 0:
        startRoutine(PlaySoundWithDelay(source, footStepsSound, 0, true, 0.75f, 1));
        break;
    case 1:
        startRoutine(PlaySoundWithDelay(source, footStepsSound, 0, true, 1, 1));
        break;
    case 100:
        if (source) source->stop();
        break;
    default:
        break;
    }
}

vt::Routine SoundManager::PlaySoundWithDelay(vt::AudioSource* source, vt::AudioClipPtr clip, float delay,
                                             bool loop, float pitch, float volume) {
    // The caller's object may be gone by the time the delay is over.
    vt::Ref<vt::AudioSource> target(source);
    co_await vt::WaitForSeconds(delay);
    if (vt::AudioSource* s = target.get()) {
        // Set before startClip, which starts playback without setting the loop itself.
        s->loop = loop;
        startClip(*s, clip, pitch, volume);
    }
}

// Shared by the effects, voice and extra channels, whose wrappers add only what follows the clip's
// end. The wait is the clip's length at normal speed, the pitch that PlaySound and
// PlayVoiceOverSound pass.
vt::Routine SoundManager::playToEnd(vt::AudioSource* source, vt::AudioClipPtr clip, float delay, bool loop,
                                    float pitch, float volume) {
    // The clip is copied, not moved, because its length is still needed below.
    co_await PlaySoundWithDelay(source, clip, delay, loop, pitch, volume);
    co_await vt::WaitForSeconds(lengthOf(clip));
}

// Opening the gate has to stay the last step: any sooner and the next effect would replace this
// clip on the same source.
vt::Routine SoundManager::PlaySoundWithDelay(vt::AudioClipPtr clip, float delay, bool loop, float pitch,
                                             float volume) {
    co_await playToEnd(SoundAudioSource, std::move(clip), delay, loop, pitch, volume);
    isSoundPlayed = false;
}

vt::Routine SoundManager::PlayVoiceOverSoundWithDelay(vt::AudioClipPtr clip, float delay, bool loop,
                                                      float pitch, float volume) {
    co_await playToEnd(VoiceOverAudioSource, std::move(clip), delay, loop, pitch, volume);
    isVoiceOverPlaying = false;
}

// No gate follows, so this ends after one clip length while a looping source plays on.
vt::Routine SoundManager::PlayExtraSoundWithDelay(vt::AudioClipPtr clip, float delay, bool loop, float pitch,
                                                  float volume) {
    co_await playToEnd(ExtraAudioSource, std::move(clip), delay, loop, pitch, volume);
}

// The strings are the names by which scene data reaches these members, so renaming one cuts off
// data that uses the old name. The methods bound here all take a single id; PlayExtraSound and
// PlaySoundWithAudioSource, which need more, are reached from code only.
VT_COMPONENT(SoundManager) {
    t.field("buttonClickSound", &SoundManager::buttonClickSound)
        .field("footStepsSound", &SoundManager::footStepsSound)
        .field("switchWeaponSound", &SoundManager::switchWeaponSound)
        .field("weaponSelectionSound", &SoundManager::weaponSelectionSound)
        .field("punchSound", &SoundManager::punchSound)
        .field("kickSound", &SoundManager::kickSound)
        .field("jumpSound", &SoundManager::jumpSound)
        .field("defendSound", &SoundManager::defendSound)
        .field("swordHitSound01", &SoundManager::swordHitSound01)
        .field("swordHitSound02", &SoundManager::swordHitSound02)
        .field("closedDoorSound", &SoundManager::closedDoorSound)
        .field("surrikenThrowSound", &SoundManager::surrikenThrowSound)
        .field("arrowReleaseSound", &SoundManager::arrowReleaseSound)
        .field("arrowHitSound", &SoundManager::arrowHitSound)
        .field("itemPicSound", &SoundManager::itemPicSound)
        .field("letterTypingSound", &SoundManager::letterTypingSound)
        .field("gotHitSounds", &SoundManager::gotHitSounds)
        .field("deathSound", &SoundManager::deathSound)
        .field("helpMeVO", &SoundManager::helpMeVO)
        .field("terrifiedVO", &SoundManager::terrifiedVO)
        .field("playerAlertsVO", &SoundManager::playerAlertsVO)
        .field("fightExpressionsVO", &SoundManager::fightExpressionsVO)
        .field("dialogSwitchMusic", &SoundManager::dialogSwitchMusic)
        .field("levelSuccessMusic", &SoundManager::levelSuccessMusic)
        .field("levelFailMusic", &SoundManager::levelFailMusic)
        .field("menuMusic", &SoundManager::menuMusic)
        .field("gamePlayMusic", &SoundManager::gamePlayMusic)
        .field("SoundAudioSource", &SoundManager::SoundAudioSource)
        .field("MusicAudioSource", &SoundManager::MusicAudioSource)
        .field("VoiceOverAudioSource", &SoundManager::VoiceOverAudioSource)
        .field("MultipleVoiceOverAudioSource", &SoundManager::MultipleVoiceOverAudioSource)
        .field("ExtraAudioSource", &SoundManager::ExtraAudioSource)
        .field("mSoundPreviousID", &SoundManager::mSoundPreviousID)
        .field("mSoundCurrentID", &SoundManager::mSoundCurrentID)
        .field("isVoiceOverPlaying", &SoundManager::isVoiceOverPlaying)
        .field("isMultipleVoiceOverPlaying", &SoundManager::isMultipleVoiceOverPlaying)
        .field("isSoundPlayed", &SoundManager::isSoundPlayed)
        .method("PlaySound", &SoundManager::PlaySound)
        .method("PlayMusic", &SoundManager::PlayMusic)
        .method("PlayVoiceOverSound", &SoundManager::PlayVoiceOverSound)
        .method("PlayMultipleVoiceOverSound", &SoundManager::PlayMultipleVoiceOverSound);
}
