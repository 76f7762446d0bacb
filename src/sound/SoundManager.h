// The one component through which the game plays every effect, voice line and piece of music, by a small
// integer id, over five channels. A channel plays one thing at a time; a request while it is busy is dropped.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

#include <vector>

class SoundManager : public vt::Component {
public:
    vt::AudioClipPtr buttonClickSound;
    vt::AudioClipPtr footStepsSound;
    vt::AudioClipPtr switchWeaponSound;
    vt::AudioClipPtr weaponSelectionSound;
    vt::AudioClipPtr punchSound;
    vt::AudioClipPtr kickSound;
    vt::AudioClipPtr jumpSound;
    vt::AudioClipPtr defendSound;
    vt::AudioClipPtr swordHitSound01;
    vt::AudioClipPtr swordHitSound02;
    vt::AudioClipPtr closedDoorSound;
    vt::AudioClipPtr surrikenThrowSound;
    vt::AudioClipPtr arrowReleaseSound;
    vt::AudioClipPtr arrowHitSound;
    vt::AudioClipPtr itemPicSound;
    vt::AudioClipPtr letterTypingSound;
    std::vector<vt::AudioClipPtr> gotHitSounds;
    std::vector<vt::AudioClipPtr> deathSound;
    // At least two each: elements 0 and 1 are separate voice ids.
    std::vector<vt::AudioClipPtr> helpMeVO;
    std::vector<vt::AudioClipPtr> terrifiedVO;
    std::vector<vt::AudioClipPtr> playerAlertsVO;
    std::vector<vt::AudioClipPtr> fightExpressionsVO;
    vt::AudioClipPtr dialogSwitchMusic;
    vt::AudioClipPtr levelSuccessMusic;
    vt::AudioClipPtr levelFailMusic;
    vt::AudioClipPtr menuMusic;
    vt::AudioClipPtr gamePlayMusic;
    vt::Ref<vt::AudioSource> SoundAudioSource;
    vt::Ref<vt::AudioSource> MusicAudioSource;
    vt::Ref<vt::AudioSource> VoiceOverAudioSource;
    vt::Ref<vt::AudioSource> MultipleVoiceOverAudioSource;
    vt::Ref<vt::AudioSource> ExtraAudioSource;
    int mSoundPreviousID = 0;
    int mSoundCurrentID = 0;
    // The gates of the voice, voice-sequence and effects channels.
    bool isVoiceOverPlaying = false;
    bool isMultipleVoiceOverPlaying = false;
    bool isSoundPlayed = false;

    // Survives scene loads and starts the menu music; a second manager, finding one already kept, removes
    // itself instead.
    void start() override;

    // Effect 0 to 16 on the effects channel, after the effect's own delay.
    void PlaySound(int id);
    // Music 0 to 4; replaces the music at once.
    void PlayMusic(int id);
    // Voice 0 to 7 on the voice channel.
    void PlayVoiceOverSound(int id);
    // Id 0 marks the voice-sequence channel busy; it plays nothing.
    void PlayMultipleVoiceOverSound(int id);
    // Plays the list `repeatCount` times on the voice-sequence channel, waiting `delay` before each clip.
    vt::Routine PlayVoiceOverSoundsWithDelay(std::vector<vt::AudioClipPtr> clips, float delay,
                                             int repeatCount, float pitch, float volume);
    // The footsteps loop of the extra channel: 0 mutes, 1 and 2 start it slow or at speed, 3 sets its pitch.
    void PlayExtraSound(int id, float pitch);
    // The footsteps loop on a caller's own source: 0 slow, 1 at speed, 100 stops the source.
    void PlaySoundWithAudioSource(vt::AudioSource* source, int id);

    // Timed routines of the effects, voice and extra channels: wait, play, wait for the clip's end.
    vt::Routine PlaySoundWithDelay(vt::AudioClipPtr clip, float delay, bool loop, float pitch, float volume);
    vt::Routine PlayVoiceOverSoundWithDelay(vt::AudioClipPtr clip, float delay, bool loop, float pitch,
                                            float volume);
    vt::Routine PlayExtraSoundWithDelay(vt::AudioClipPtr clip, float delay, bool loop, float pitch,
                                        float volume);
    // On a given source: wait, then play; it does not wait for the end.
    vt::Routine PlaySoundWithDelay(vt::AudioSource* source, vt::AudioClipPtr clip, float delay, bool loop,
                                   float pitch, float volume);

private:
    // Set once this manager is the one that lives for the whole run.
    bool kept_ = false;
    vt::Routine playToEnd(vt::AudioSource* source, vt::AudioClipPtr clip, float delay, bool loop, float pitch,
                          float volume);
};
