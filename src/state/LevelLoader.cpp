// Builds the level at the world origin.
#include "state/LevelLoader.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameConstants.h"

// Picks one template from the dungeon or the story list by the shared game state and places a
// single instance of it at start. The preload hook and start both ask chosenLevel, so the path
// named ahead is the one start builds, provided the game state stays the same in between.
const vt::TemplateRef* LevelLoader::chosenLevel() const {
    const auto& levels = GameConstants::isDungeonModeActivated ? dungeonLevelsArray : levelsArray;
    int index = GameConstants::currentLevel;
    // The sign test comes first, so the cast never sees a negative index; with three elements, 3
    // and -1 both give null.
    if (index < 0 || index >= static_cast<int>(levels.size()) || !levels[static_cast<size_t>(index)])
        return nullptr;
    return &levels[static_cast<size_t>(index)];
}

void LevelLoader::start() {
    const vt::TemplateRef* level = chosenLevel();
    if (!level) {
        vt::Log::write("LevelLoader: no level template at index " +
                       std::to_string(GameConstants::currentLevel) +
                       (GameConstants::isDungeonModeActivated ? " of the dungeon levels" : " of the levels"));
        return;
    }
    // A background load of this scene has built the template already; an immediate one builds it here.
    vt::GameObject* root = level->get(world());
    if (!root) {
        vt::Log::write("LevelLoader: the level " + level->path() + " could not be built");
        return;
    }
    world().instantiate(*root, vt::Vec3{0, 0, 0}, vt::Quat::identity());
}

VT_COMPONENT(LevelLoader) {
    t.field("levelsArray", &LevelLoader::levelsArray);
    t.field("dungeonLevelsArray", &LevelLoader::dungeonLevelsArray);
    // Adds no path when there is no template; start reports that case.
    t.preload([](const LevelLoader& loader, std::vector<std::string>& paths) {
        if (const vt::TemplateRef* level = loader.chosenLevel()) paths.push_back(level->path());
    });
}
