/*
 * Resolves a reference by cutting its fragment off, combining the rest with the base, and putting
 * the fragment back unchanged.
 */
#include "browser/document/ResolveUrl.h"

#include "platform/inet/Inet.h"

std::optional<std::string> ResolveUrl(const std::string& base, const std::string& reference) {
    size_t hash = reference.find('#');
    std::string withoutFragment = reference.substr(0, hash);
    DWORD length = 0;
    // The first call only measures: it must fail for want of a buffer, and length then includes
    // the terminator.
    if (InternetCombineUrlA(base.c_str(), withoutFragment.c_str(), nullptr, &length, 0) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return std::nullopt;
    }
    std::string resolved(length, '\0');
    if (!InternetCombineUrlA(base.c_str(), withoutFragment.c_str(), resolved.data(), &length, 0)) {
        return std::nullopt;
    }
    // On success length no longer counts the terminator, so this drops the trailing null before
    // the fragment is appended.
    resolved.resize(length);
    if (hash != std::string::npos) {
        resolved += reference.substr(hash);
    }
    return resolved;
}
