// Fuzz target: any bytes as a sound file (a wave file, or Ogg Vorbis when it starts so) must decode or give
// a silent clip, never crash.
#include "FuzzSupport.h"
#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    static const std::string path = vt::fuzz::scratch() + "/sound";
    vt::fuzz::writeInput(path, data, size);
    vt::AudioClipPtr clip = vt::AudioClip::decodeFile(path, "fuzz");
    if (clip) clip->length();
    return 0;
}
