// The gameplay scene's level builder: instantiates the current story or dungeon level's template.
#pragma once

#include "platform/core/Object.h"

#include <vector>

class LevelLoader : public vt::Component {
public:
    // Story level templates, by level index.
    std::vector<vt::Ref<vt::Transform>> levelsArray;
    // Dungeon level templates; a dungeon level is always built from element 0, as currentLevel is 0 then.
    std::vector<vt::Ref<vt::Transform>> dungeonLevelsArray;

    void start() override;
    // The template that start() builds for the current level; null when the list has none at that index.
    vt::Transform* chosenLevel() const;
};
