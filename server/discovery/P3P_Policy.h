#pragma once

// One policy reference: a policy URI, the pages it governs and how long it may be used, and the
// policy document, obtained when first asked for.

#include "server/common/P3P_Xml.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CP3P_Policy {
public:
    explicit CP3P_Policy(std::string uri);
    CP3P_Policy(const CP3P_Policy&) = delete;
    CP3P_Policy& operator=(const CP3P_Policy&) = delete;

    const std::string& GetURI() const { return m_uri; }
    const std::string& GetApplyURL() const { return m_apply; }
    bool SetApplyURL(std::string url);
    const std::vector<std::string>& GetPrefixes() const { return m_prefixes; }
    const std::vector<std::string>& GetExcludes() const { return m_excludes; }
    bool AddPrefix(std::string url);
    bool AddExclude(std::string url);
    std::int32_t GetExpiry() const { return m_time; }
    bool SetExpiry(std::int32_t time);

    // Takes the policy text; absent leaves the reference without one.
    bool SetText(OptionalText text);
    bool HasText() const { return m_text.has_value(); }

    // Whether the reference governs the URL: its apply URL when it has no prefixes, else a URL
    // that begins with one of the prefixes and with none of the excludes.
    bool Covers(std::string_view url) const;

    // The parsed policy document, owned by the reference; null when no text can be obtained
    // (the next call tries again) or the text is not well-formed.
    xmlDoc* GetDocument();

private:
    const std::string m_uri;
    std::string m_apply;
    std::vector<std::string> m_prefixes;
    std::vector<std::string> m_excludes;
    std::int32_t m_time = 0;
    OptionalText m_text;
    XmlDocument m_document;
};
