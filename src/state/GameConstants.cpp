// The live shared game state, its reset between runs and its binding for scene data and scenario paths.
#include "state/GameConstants.h"

#include "platform/core/ProcessState.h"

GameConstants::State GameConstants::state;

namespace {
const vt::ProcessReset resetGameConstants(&GameConstants::reset);
} // namespace

VT_COMPONENT(GameConstants) {}

VT_STATIC_CLASS(GameConstants) {
#define VT_GAME_CONSTANTS_BIND(type, name, ...) t.field(#name, &GameConstants::name);
    VT_GAME_CONSTANTS_FIELDS(VT_GAME_CONSTANTS_BIND)
#undef VT_GAME_CONSTANTS_BIND
}
