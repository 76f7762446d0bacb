// Store pages.
#include "menu/StoreLinks.h"

#include "state/GameConstants.h"

// Appends the game's package name to the store's web address.
std::string StoreLinks::appDetailsPage() {
    return "https://play.google.com/store/apps/details?id=" + GameConstants::Game_Package_Name;
}
