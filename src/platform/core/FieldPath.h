// Reading and writing fields by path, as testers and tools name them: "GameConstants.currentLevel" (a static
// class), "Ninja/HeroCtrl.currentHealth" (object path, component type, field), "Ninja.position" (the object
// itself), with ".member" and "[index]" steps into records and arrays.
#pragma once

#include "Data.h"

#include <string>
#include <string_view>

namespace vt {

class World;

// The current value at `path`, written into `out`; false with `error` set when the path leads nowhere.
bool readFieldPath(World& world, std::string_view path, OwnedData& out, std::string& error);
// Sets the field at `path` (a whole field, not a step inside it) from `value`.
bool writeFieldPath(World& world, std::string_view path, const Data& value, std::string& error);

} // namespace vt
