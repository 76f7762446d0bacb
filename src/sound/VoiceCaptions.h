// A short caption under the picture while a voice line plays, for players who cannot hear it. The lines'
// texts are data (a file mapping each voice clip to its caption); the player switches captions off in the
// settings.
#pragma once

#include "platform/core/Object.h"

#include <map>
#include <string>
#include <vector>

namespace vt {
class AudioSource;
class Text;
} // namespace vt

class VoiceCaptions : public vt::Component {
public:
    // The voice channels to caption.
    std::vector<vt::Ref<vt::AudioSource>> sources;
    // Shown with its text while a caption is up.
    vt::Ref<vt::GameObject> panel;
    vt::Ref<vt::Text> caption;
    // Clip path -> caption, under the asset folder.
    std::string captionsFile = "settings/Captions.json";
    // A caption stays up at least this long, so that a one-word cry can be read.
    float minSeconds = 1.5f;

    void start() override;
    void update() override;

private:
    struct Seen {
        bool playing = false;
        const void* clip = nullptr;
    };
    std::map<std::string, std::string, std::less<>> texts_;
    std::vector<Seen> seen_;
    double hideAt_ = -1;
};
