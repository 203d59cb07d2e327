// Any base and reference (split at the first line feed): resolution follows its few rules.

#include "server/discovery/P3P_PolicyStore.h"

#include <cstdlib>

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
    return 0;
}
