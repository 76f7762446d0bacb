// Storage permissions through the platform's permission service.
#include "services/AndroidPermissionsUsage.h"

#include "platform/core/Log.h"
#include "platform/services/Permissions.h"

namespace {
const char* const kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
const char* const kRead = "android.permission.READ_EXTERNAL_STORAGE";
} // namespace

AndroidPermissionsUsage& AndroidPermissionsUsage::instance() {
    static AndroidPermissionsUsage usage;
    return usage;
}

void AndroidPermissionsUsage::InitiatePermissionsUsage() {
    vt::Log::write("Permissions:: Inititiating Permissions ");
    if (vt::Permissions::isGranted(kWrite)) {
        vt::Log::write("Permissions:: Permissions are Granted.");
        return;
    }
    vt::Log::write("Permissions:: Permissions are Not Granted.Asking!");
    vt::Log::write("Permissions:: Asking Permissions ");
    // Nothing in the game depends on the outcome; it is only logged.
    vt::Permissions::request(
        {kWrite, kRead}, [](const std::string&) { vt::Log::write("permissions granted"); },
        [](const std::string&) { vt::Log::write("permissions denied"); });
}
