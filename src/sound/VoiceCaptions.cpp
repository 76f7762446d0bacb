// Captions of voice lines: a new clip on a voice channel puts its text up until the clip ends.
#include "sound/VoiceCaptions.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Data.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "state/GameSettings.h"

#include <algorithm>

// Puts up the caption of a newly started voice clip and takes it down at a deadline. start reads
// the table of texts and hides the panel; update compares every source with what it saw a frame
// before, and a fresh start or a change of clip sets the text and the deadline. All channels share
// one caption and one deadline, so the latest start with a known text wins.
VT_COMPONENT(VoiceCaptions) {
    t.field("sources", &VoiceCaptions::sources);
    t.field("panel", &VoiceCaptions::panel);
    t.field("caption", &VoiceCaptions::caption);
    t.field("captionsFile", &VoiceCaptions::captionsFile);
    t.field("minSeconds", &VoiceCaptions::minSeconds);
}

void VoiceCaptions::start() {
    try {
        vt::Document doc = vt::Document::load(vt::Assets::path(captionsFile), vt::kMaxSettingsFileBytes);
        vt::Data root = doc.root();
        if (!root.isObject()) throw vt::DataError("expected an object of clip paths and captions");
        for (const auto& clip : root.keys())
            if (vt::Data text = root.get(clip); text.isString()) texts_[clip] = text.string();
    } catch (const vt::DataError& e) {
        vt::Log::write("Captions " + captionsFile + " are not readable (" + e.what() +
                       "); voices go uncaptioned");
    }
    // update indexes this by source, so sources must not grow after start.
    seen_.assign(sources.size(), {});
    if (vt::GameObject* p = panel.get()) p->setActive(false);
}

void VoiceCaptions::update() {
    const SettingsStore* store = world().service<SettingsStore>();
    const bool wanted = !store || store->settings().subtitles;
    const double now = time().time;
    for (size_t i = 0; i < sources.size(); ++i) {
        vt::AudioSource* s = sources[i].get();
        Seen& seen = seen_[i];
        const bool playing = s && s->isPlaying();
        const void* clip = playing ? s->playingClip().get() : nullptr;
        // A clip replayed with no silent frame between looks unchanged and leaves the deadline
        // alone.
        if (playing && (!seen.playing || clip != seen.clip)) {
            auto it = texts_.find(s->playingClip()->name());
            if (it != texts_.end()) {
                if (vt::Text* t = caption.get()) t->text = it->second;
                // With minSeconds at 1.5, a 0.4-second cry begun at 10 stays until 11.5, a
                // 4-second line until 14.
                hideAt_ = now + std::max<double>(minSeconds, s->playingClip()->length());
            }
        }
        seen = {playing, clip};
    }
    if (vt::GameObject* p = panel.get()) {
        bool show = wanted && now < hideAt_;
        if (p->activeSelf() != show) p->setActive(show);
    }
}
