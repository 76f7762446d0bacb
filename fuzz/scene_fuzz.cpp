// Fuzz target: any bytes as a scene file must give a clean error or a scene, never a crash or a leak.
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <cstdint>
#include <string_view>

namespace {
// A component with every kind of field the loader reads, so that field values get exercised too.
class Probe : public vt::Component {
public:
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    vt::Vec3 v;
    vt::Quat q;
    vt::Color c;
    vt::LayerMask m;
    vt::Ref<vt::GameObject> ref;
    std::vector<vt::Ref<vt::Transform>> refs;
    std::vector<int> ints;
};
} // namespace

VT_COMPONENT(Probe) {
    t.field("i", &Probe::i);
    t.field("f", &Probe::f);
    t.field("b", &Probe::b);
    t.field("s", &Probe::s);
    t.field("v", &Probe::v);
    t.field("q", &Probe::q);
    t.field("c", &Probe::c);
    t.field("m", &Probe::m);
    t.field("ref", &Probe::ref);
    t.field("refs", &Probe::refs);
    t.field("ints", &Probe::ints);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Log::setEcho(false);
    vt::Log::clearCapture();
    vt::Document doc;
    try {
        doc = vt::Document::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const vt::DataError&) {
        return 0;
    }
    vt::World world;
    if (world.buildFromData(doc.root(), "fuzz.json")) {
        world.frame(1.0f / 60);
        for (const auto& o : world.objects())
            if (!o->transform().parent()) world.instantiate(*o);
        world.frame(1.0f / 60);
    }
    return 0;
}
