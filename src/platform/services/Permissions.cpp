// Desktop permissions: files are the user's own, so storage needs no grant.
#include "Permissions.h"

namespace vt {

bool Permissions::isGranted(const std::string&) {
    return true;
}

void Permissions::request(const std::vector<std::string>& permissions,
                          const std::function<void(const std::string&)>& granted,
                          const std::function<void(const std::string&)>&) {
    for (const auto& p : permissions) granted(p);
}

} // namespace vt
