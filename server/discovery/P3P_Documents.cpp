#include "platform/file/File.h"
#include "server/discovery/P3P_Fetch.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "server/discovery/P3P_Settings.h"

namespace {

// Longest file name the file system takes.
constexpr std::size_t kMaxFileName = 255;
// Larger than any body the client accepts; a bigger file is not a copy the system wrote.
constexpr DWORD kMaxCachedPolicy = 64 << 20;

// The cached copy's path, or nothing for a name that is not a plain file name inside the cache
// directory. The policy URI "cache.xml" (a site may declare any text) would name the reference
// cache itself, which would then be read as that site's policy.
std::optional<std::string> CachedPolicyPath(std::string_view uri) {
    std::string name = CP3P_PolicyStore::CacheFileName(uri);
    if (name.empty() || name == "." || name == ".." || name == "cache.xml" ||
        name.size() > kMaxFileName || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return ModuleDirectory() + "cache/" + name;
}

// Only a successful response is the policy. The body of an error is some server's bad moment:
// kept, it would stand for the policy from then on, since copies never expire.
OptionalText FetchPolicyText(const std::string& uri) {
    DWORD status = 0;
    OptionalText text = FetchURL(uri, FetchVerb::Get, FetchWant::Body, &status);
    return status >= 200 && status < 300 ? std::move(text) : std::nullopt;
}

} // namespace

std::string CP3P_PolicyStore::CacheFileName(std::string_view uri) {
    std::string name;
    name.reserve(uri.size() * 2);
    for (char c : uri) {
        switch (c) {
        case ':':
            name += "_0";
            break;
        case '/':
            name += "_1";
            break;
        case '?':
            name += "_2";
            break;
        case '_':
            name += "_3";
            break;
        case '<':
            name += "_4";
            break;
        case '>':
            name += "_5";
            break;
        default:
            name += c;
            break;
        }
    }
    return name;
}

// A copy that exists but cannot be read counts as no copy: the policy is fetched again.
OptionalText CP3P_PolicyStore::ReadCachedPolicy(std::string_view uri) {
    std::optional<std::string> path = CachedPolicyPath(uri);
    return path ? ReadFileContentsA(path->c_str(), kMaxCachedPolicy) : std::nullopt;
}

bool CP3P_PolicyStore::WriteCachedPolicy(std::string_view uri, std::string_view text) {
    std::optional<std::string> path = CachedPolicyPath(uri);
    return path &&
           WriteFileAtomicallyA(path->c_str(), text.data(), static_cast<DWORD>(text.size()));
}

bool CP3P_PolicyStore::LoadPolicyText(CP3P_Policy& reference) {
    const std::string& uri = reference.GetURI();
    OptionalText text = ReadCachedPolicy(uri);
    if (!text) {
        text = FetchPolicyText(uri);
        // A text that cannot be cached still serves this process.
        if (text) {
            WriteCachedPolicy(uri, *text);
        }
    }
    auto lock = LockSharedState();
    if (!reference.m_text) {
        reference.m_text = std::move(text);
    }
    return true;
}
