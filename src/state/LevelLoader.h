// The gameplay scene's level builder: instantiates the current story or dungeon level's template.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/TemplateRef.h"

#include <vector>

class LevelLoader : public vt::Component {
public:
    // Story level templates, by level index. Lazy: only the level played is read and built.
    std::vector<vt::TemplateRef> levelsArray;
    // Dungeon level templates; a dungeon level is always built from element 0, as currentLevel is 0 then.
    std::vector<vt::TemplateRef> dungeonLevelsArray;

    void start() override;
    // The template the game state chooses; null when the chosen list has no such element.
    const vt::TemplateRef* chosenLevel() const;
};
