// The platform store's pages that the menus open.
#pragma once

#include <string>

namespace StoreLinks {
// The game's own page in the store. A desktop has no store application to take the store's own link form,
// so the web form of the same page serves everywhere.
std::string appDetailsPage();
} // namespace StoreLinks
