// The arena with a crowd of guards and townsfolk, headless: half of the guards chase the hero, the other
// half patrol, the townsfolk stroll, for instruction counts of the steady frame as the crowd grows.
//   bench_arena frames AGENTS N [unseen]   loads the arena, fills it up to AGENTS, warms up, then runs N
//   frames; "unseen" turns every camera to the sky first, so that no guard or townsman is in view
#include "app/GameSession.h"
#include "camera/HeroCamera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "world/CivillionAI.h"
#include "world/EnemyAI.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUp = 60;

struct Arena {
    std::string dataDir;
    std::unique_ptr<vt::GameSession> session;

    Arena(int agents, bool unseen) {
        vt::Log::setEcho(false);
        dataDir = (std::filesystem::temp_directory_path() / ("vt-bench-arena-" + std::to_string(getpid())))
                      .string();
        vt::SessionOptions options;
        options.dataDir = dataDir;
        session = std::make_unique<vt::GameSession>(options);
        vt::World& world = session->world();
        if (!world.loadSceneNow("Arena")) {
            std::fprintf(stderr, "bench_arena: the arena did not load\n");
            std::exit(1);
        }
        int have = 0;
        for (EnemyAI* g : world.all<EnemyAI>()) have += g != nullptr;
        for (CivillionAI* c : world.all<CivillionAI>()) have += c != nullptr;
        vt::GameObject* guard = world.loadTemplate("templates/guards/Guard.json");
        vt::GameObject* armed = world.loadTemplate("templates/guards/GuardSword.json");
        vt::GameObject* townsman = world.loadTemplate("templates/civilians/CivilianMan.json");
        vt::GameObject* stroll = world.find("CivilianWayPoints");
        // A grid over the yard's open middle; every third newcomer a townsman, the guards half chasing.
        for (int i = have; i < agents; ++i) {
            const int k = i - have;
            const vt::Vec3 at{-14.5f + static_cast<float>(k % 23) * 1.3f, 0,
                              -14.5f + static_cast<float>((k / 23) % 23) * 1.3f};
            if (k % 3 == 2) {
                vt::GameObject* c = world.instantiate(*townsman, at, vt::Quat{});
                if (stroll) c->getComponent<CivillionAI>()->patrolWayPoints = &stroll->transform();
                continue;
            }
            vt::GameObject* g = world.instantiate(k % 2 ? *armed : *guard, at, vt::Quat{});
            auto* ai = g->getComponent<EnemyAI>();
            if (k % 4 == 0) {
                ai->isAlwaysTracking = true;
            } else {
                for (vt::Vec3 p : {at, at + vt::Vec3{0, 0, 4}}) {
                    vt::GameObject& w = world.createObject("BenchWayPoint");
                    w.transform().setPosition(p);
                    ai->patrolWayPoints.push_back(&w.transform());
                }
            }
        }
        if (unseen) {
            for (HeroCamera* follow : world.all<HeroCamera>()) follow->setEnabled(false);
            for (vt::Camera* cam : world.all<vt::Camera>())
                cam->transform().setRotation(vt::Quat::euler({-90, 0, 0}));
        }
        run(kWarmUp);
    }
    ~Arena() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) session->world().frame(kFrame);
    }
};

} // namespace

int main(int argc, char** argv) {
    const bool unseen = argc == 5 && std::strcmp(argv[4], "unseen") == 0;
    if ((argc == 4 || unseen) && std::strcmp(argv[1], "frames") == 0) {
        Arena arena(std::atoi(argv[2]), unseen);
        arena.run(std::atoi(argv[3]));
        return 0;
    }
    std::fprintf(stderr, "usage: bench_arena frames AGENTS N [unseen]\n");
    return 2;
}
