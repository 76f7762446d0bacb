// The include rules of src/: a module includes only its own folder and the modules it declares, each of
// them in a lower layer, and only src/platform/ reaches outside libraries and the operating system.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vt::layers {

// The layers and each module's declared uses, as the build writes them to modules.txt; modules are named by
// their folder under src/ ("platform/render", "hero").
struct ModuleTable {
    std::map<std::string, int> layerOf; // 0 is the lowest layer
    std::map<std::string, std::set<std::string>> uses;
};

// Reads modules.txt: "layer FOLDER..." lines, lowest first, then "module FOLDER USED...". False with
// `error` set on a line it cannot read.
bool parseModuleTable(const std::string& text, ModuleTable& out, std::string& error);

// The module that a file belongs to, from its path under src/; empty for a file outside any module folder.
std::string moduleOf(const std::string& pathUnderSrc);

// Every breach of the rules by the table itself and by the sources under `srcRoot`, one line each naming
// the file, the line and what it reaches.
std::vector<std::string> checkTree(const std::string& srcRoot, const ModuleTable& table);

} // namespace vt::layers
