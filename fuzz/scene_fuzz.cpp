// Fuzz target: any bytes as a scene file, built with every component of the game and its real templates in a
// headless session, must give a clean error or a running scene, never a crash or a leak.
#include "FuzzSupport.h"
#include "app/GameSession.h"
#include "platform/core/Data.h"
#include "platform/core/ProcessState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    vt::Document doc;
    try {
        doc = vt::Document::parse(vt::fuzz::text(data, size));
        // A template file (one object) is built as a scene of that object, so templates seed scenes too.
        if (doc.root().isObject() && !doc.root().has("objects"))
            doc = vt::Document::parse("{\"objects\": [" + std::string(vt::fuzz::text(data, size)) + "]}");
    } catch (const vt::DataError&) {
        return 0;
    }
    // A fresh session each time: a scene may keep objects across loads or change the game state.
    vt::resetProcessState();
    vt::SessionOptions options;
    options.dataDir = vt::fuzz::scratch();
    options.navBakeFolder = vt::fuzz::scratch() + "/nav";
    vt::GameSession session(options);
    vt::World& world = session.world();
    if (world.buildFromData(doc.root(), "fuzz.json")) {
        world.frame(1.0f / 60);
        std::vector<vt::GameObject*> roots;
        for (const auto& o : world.objects())
            if (!o->transform().parent() && !o->isDestroyed()) roots.push_back(o.get());
        for (vt::GameObject* r : roots) world.instantiate(*r);
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);
    }
    return 0;
}
