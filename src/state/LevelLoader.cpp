// Builds the level at the world origin.
#include "state/LevelLoader.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameConstants.h"

vt::Transform* LevelLoader::chosenLevel() const {
    const auto& levels = GameConstants::isDungeonModeActivated ? dungeonLevelsArray : levelsArray;
    int index = GameConstants::currentLevel;
    if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<size_t>(index)];
}

void LevelLoader::start() {
    vt::Transform* level = chosenLevel();
    if (!level) {
        int index = GameConstants::currentLevel;
        vt::Log::write("LevelLoader: no level template at index " + std::to_string(index) +
                       (GameConstants::isDungeonModeActivated ? " of the dungeon levels" : " of the levels"));
        return;
    }
    world().instantiate(level->gameObject(), vt::Vec3{0, 0, 0}, vt::Quat::identity());
}

VT_COMPONENT(LevelLoader) {
    t.field("levelsArray", &LevelLoader::levelsArray);
    t.field("dungeonLevelsArray", &LevelLoader::dungeonLevelsArray);
}
