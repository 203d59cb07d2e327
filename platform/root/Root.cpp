/*
 * Reads the environment anew on each call and does not create the directory; a relative
 * XDG_DATA_HOME is passed over, and /tmp replaces a missing HOME.
 */
#include "platform/root/Root.h"

#include <cstdlib>

std::string PlatformRoot() {
    if (const char* root = std::getenv("SENTRANE_PLATFORM_ROOT"); root != nullptr && *root) {
        return root;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::string(data) + "/sentrane-platform";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home ? home : "/tmp") +
           "/.local/share/sentrane-platform";
}
