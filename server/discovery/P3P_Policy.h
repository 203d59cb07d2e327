#pragma once

// One policy reference: a policy URI, the pages it governs and how long it may be used, and the
// policy document, obtained when first asked for.

#include "server/common/P3P_Xml.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Browser windows share the references of the store, and a response that names a policy again
// updates its reference while others read it: every operation takes the shared lock, and the
// getters return copies. Only the URI, which never changes, is read without it.
class CP3P_Policy {
public:
    explicit CP3P_Policy(std::string uri);
    CP3P_Policy(const CP3P_Policy&) = delete;
    CP3P_Policy& operator=(const CP3P_Policy&) = delete;

    const std::string& GetURI() const { return m_uri; }
    std::string GetApplyURL() const;
    bool SetApplyURL(std::string url);
    std::vector<std::string> GetPrefixes() const;
    std::vector<std::string> GetExcludes() const;
    bool AddPrefix(std::string url);
    bool AddExclude(std::string url);
    std::int32_t GetExpiry() const;
    bool SetExpiry(std::int32_t time);

    // Takes the policy text; absent leaves the reference without one.
    bool SetText(OptionalText text);
    bool HasText() const;

    // Whether the reference governs the URL: its apply URL when it has no prefixes, else a URL
    // that begins with one of the prefixes and with none of the excludes.
    bool Covers(std::string_view url) const;

    // The parsed policy document, owned by the reference; null when no text can be obtained
    // (the next call tries again) or the text is not well-formed. The document does not change
    // once parsed, so it may be read without the lock.
    xmlDoc* GetDocument();

private:
    // The store, which owns every reference, works on the fields while it holds the lock.
    friend class CP3P_PolicyStore;
    bool CoversLocked(std::string_view url) const;
    // What may change which URLs a reference covers: counted for the store's index, which is
    // brought up to date when the count has moved. Changed only under the shared lock.
    static void NoteCoverageChanged() { ++s_coverageChanges; }
    static inline std::uint64_t s_coverageChanges = 0;

    const std::string m_uri;
    std::string m_apply;
    std::vector<std::string> m_prefixes;
    std::vector<std::string> m_excludes;
    std::int32_t m_time = 0;
    OptionalText m_text;
    XmlDocument m_document;
};
