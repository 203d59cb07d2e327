// Any base and reference (split at the first line feed): the system's resolution of prefixes
// follows its few rules, and the platform's combination of a redirect's location with the URL
// requested gives a URL that can be requested as it is and that combines with nothing to itself.

#include "platform/inet/Inet.h"
#include "server/discovery/P3P_PolicyStore.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<std::string> Combine(const std::string& base, const std::string& reference) {
    DWORD length = 0;
    if (InternetCombineUrlA(base.c_str(), reference.c_str(), nullptr, &length, 0) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return std::nullopt;
    }
    std::string combined(length, '\0');
    if (!InternetCombineUrlA(base.c_str(), reference.c_str(), combined.data(), &length, 0) ||
        length + 1 != combined.size()) {
        std::abort();
    }
    combined.resize(length);
    return combined;
}

void CheckCombination(std::string_view base, std::string_view reference) {
    if (base.find('\0') != std::string_view::npos ||
        reference.find('\0') != std::string_view::npos) {
        return;
    }
    std::optional<std::string> combined = Combine(std::string(base), std::string(reference));
    if (!combined) {
        return;
    }
    bool requestable = std::none_of(combined->begin(), combined->end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7F || c == '#';
    });
    if (!requestable || Combine(*combined, "") != combined) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\n');
    std::string_view base = input.substr(0, split);
    std::string_view reference = split == std::string_view::npos ? "" : input.substr(split + 1);
    std::string result = CP3P_PolicyStore::ResolveURL(base, reference);
    bool absolute = reference.starts_with("http://");
    if (absolute && result != reference) {
        std::abort();
    }
    if (!absolute && !base.starts_with("http://") && !result.empty()) {
        std::abort();
    }
    if (!absolute && base.starts_with("http://") &&
        (!result.starts_with("http://") || !result.ends_with(reference))) {
        std::abort();
    }
    CheckCombination(base, reference);
    return 0;
}
