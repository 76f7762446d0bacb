// The device's permission service: whether a named permission is granted, and a request for several with a
// callback per permission. A desktop grants everything a phone would have to ask for.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vt {

class Permissions {
public:
    static bool isGranted(const std::string& permission);
    // Asks for each permission in turn and calls `granted` or `denied` with its name.
    static void request(const std::vector<std::string>& permissions,
                        const std::function<void(const std::string&)>& granted,
                        const std::function<void(const std::string&)>& denied);
};

} // namespace vt
