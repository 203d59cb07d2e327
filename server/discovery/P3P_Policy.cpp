/*
 * Guards one reference's fields with the shared lock, decides which URLs it covers and parses its
 * policy document on demand. SetApplyURL and AddPrefix also move the count that tells the store
 * its index is behind. Text arrives through SetText, and GetDocument turns it into a tree.
 */
#include "server/discovery/P3P_Policy.h"

#include "server/discovery/P3P_PolicyStore.h"

#include <algorithm>

CP3P_Policy::CP3P_Policy(std::string uri) : m_uri(std::move(uri)) {}

std::string CP3P_Policy::GetApplyURL() const {
    auto lock = LockSharedState();
    return m_apply;
}

bool CP3P_Policy::SetApplyURL(std::string url) {
    auto lock = LockSharedState();
    m_apply = std::move(url);
    NoteCoverageChanged();
    return true;
}

std::vector<std::string> CP3P_Policy::GetPrefixes() const {
    auto lock = LockSharedState();
    return m_prefixes;
}

std::vector<std::string> CP3P_Policy::GetExcludes() const {
    auto lock = LockSharedState();
    return m_excludes;
}

bool CP3P_Policy::AddPrefix(std::string url) {
    auto lock = LockSharedState();
    m_prefixes.push_back(std::move(url));
    NoteCoverageChanged();
    return true;
}

bool CP3P_Policy::AddExclude(std::string url) {
    auto lock = LockSharedState();
    // Needs no count: the index holds no excludes, and CoversLocked reads them afresh for each
    // candidate.
    m_excludes.push_back(std::move(url));
    return true;
}

std::int32_t CP3P_Policy::GetExpiry() const {
    auto lock = LockSharedState();
    return m_time;
}

bool CP3P_Policy::SetExpiry(std::int32_t time) {
    auto lock = LockSharedState();
    m_time = time;
    return true;
}

// A document already parsed stays, whatever text comes later.
bool CP3P_Policy::SetText(OptionalText text) {
    auto lock = LockSharedState();
    m_text = std::move(text);
    return true;
}

bool CP3P_Policy::HasText() const {
    auto lock = LockSharedState();
    return m_text.has_value();
}

bool CP3P_Policy::Covers(std::string_view url) const {
    auto lock = LockSharedState();
    return CoversLocked(url);
}

bool CP3P_Policy::CoversLocked(std::string_view url) const {
    if (m_prefixes.empty()) {
        return url == m_apply;
    }
    auto begins = [url](const std::string& prefix) { return url.starts_with(prefix); };
    return std::any_of(m_prefixes.begin(), m_prefixes.end(), begins) &&
           std::none_of(m_excludes.begin(), m_excludes.end(), begins);
}

xmlDoc* CP3P_Policy::GetDocument() {
    auto lock = LockSharedState();
    if (!m_document && !m_text) {
        // Obtaining the text may mean a request: never under the lock.
        lock.unlock();
        CP3P_PolicyStore::GetStore().LoadPolicyText(*this);
        lock.lock();
    }
    // Tested again, since another thread may have parsed while the lock was released; replacing
    // its tree would free one already handed out.
    if (!m_document && m_text) {
        m_document = ParseXmlMemory(*m_text);
    }
    return m_document.get();
}
