#include "server/common/P3P_Shared.h"

#include <ctime>

OptionalText CopyString(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(text);
}

bool StringsEqual(const OptionalText& a, std::string_view b) {
    return a && *a == b;
}

std::int32_t CurrentTime() {
    return static_cast<std::int32_t>(std::time(nullptr));
}

namespace {
// Constant-initialised, so it outlives every object with static storage that may lock it while
// being destroyed (the store saves its cache at unload).
std::mutex g_sharedLock;
} // namespace

std::unique_lock<std::mutex> LockSharedState() {
    return std::unique_lock<std::mutex>(g_sharedLock);
}
