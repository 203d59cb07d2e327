#pragma once

// The process-wide store of policy references: which reference covers a URL, the reference of
// a policy URI, the URLs known to have no policy, and the reference cache "cache.xml" that keeps
// live references from one run to the next.

#include "server/discovery/P3P_CoverIndex.h"
#include "server/discovery/P3P_Policy.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One namespace declaration of a header block, with the values of its prefixed lines.
struct P3PHeaderRecord {
    std::string prefix; // the declared digits followed by "-"; empty in a record not yet taken
    std::string policyCC;
    std::string policy;
    std::string prefixes;
    std::string excludes;
};

class CP3P_PolicyStore {
public:
    CP3P_PolicyStore() = default;
    CP3P_PolicyStore(const CP3P_PolicyStore&) = delete;
    CP3P_PolicyStore& operator=(const CP3P_PolicyStore&) = delete;
    // Saves the live references to the reference cache.
    ~CP3P_PolicyStore();

    static CP3P_PolicyStore& GetStore();

    // Appends the live entries of "cache.xml" to the store, the first time it is asked; false
    // only when the cache directory is missing and cannot be created (a later call tries again).
    bool LoadCache();
    // For a host that only looks: the references of this process are not written back.
    void KeepCacheUnchanged();

    CP3P_Policy* FindCovering(std::string_view url) const;
    CP3P_Policy* FindOrCreate(std::string_view uri);
    bool IsNoPolicyURL(std::string_view url) const;
    void AddNoPolicyURL(std::string url);
    std::size_t GetCount() const;
    CP3P_Policy* GetAt(std::size_t index) const;

    // Builds or updates the references that a response's header block declares for the page;
    // returns the one that covers the page, or null.
    CP3P_Policy* ParseResponseHeaders(std::string_view pageURL, std::string_view headers);
    CP3P_Policy* BuildReferences(const P3PHeaderRecord* records, std::size_t count,
                                 std::string_view pageURL);
    static std::string ResolveURL(std::string_view base, std::string_view reference);

    // Gives the reference its policy text, from the cached copy or fetched (and then cached).
    bool LoadPolicyText(CP3P_Policy& reference);
    static OptionalText ReadCachedPolicy(std::string_view uri);
    static bool WriteCachedPolicy(std::string_view uri, std::string_view text);
    static std::string CacheFileName(std::string_view uri);

private:
    void SaveCache();
    // The callers hold the shared lock.
    CP3P_Policy* FindOrCreateLocked(std::string_view uri, std::int32_t now);
    void UpdateCoverIndexLocked() const;

    std::vector<std::unique_ptr<CP3P_Policy>> m_references;
    std::vector<std::string> m_noPolicyURLs;
    std::string m_cacheDirectory;
    std::string m_cacheFile;
    bool m_cacheRead = false;

    // What the index holds of each reference, by position: how many of its prefixes, and which
    // apply URL.
    struct Indexed {
        std::size_t prefixes = 0;
        std::string applyURL;
        bool applyIndexed = false;
    };
    mutable CP3P_CoverIndex m_coverIndex;
    mutable std::vector<Indexed> m_indexed;
    mutable std::uint64_t m_indexedChanges = 0;
};
