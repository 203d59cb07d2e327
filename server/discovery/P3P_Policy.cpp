#include "server/discovery/P3P_Policy.h"

#include "server/discovery/P3P_PolicyStore.h"

#include <algorithm>

CP3P_Policy::CP3P_Policy(std::string uri) : m_uri(std::move(uri)) {}

bool CP3P_Policy::SetApplyURL(std::string url) {
    m_apply = std::move(url);
    return true;
}

bool CP3P_Policy::AddPrefix(std::string url) {
    m_prefixes.push_back(std::move(url));
    return true;
}

bool CP3P_Policy::AddExclude(std::string url) {
    m_excludes.push_back(std::move(url));
    return true;
}

bool CP3P_Policy::SetExpiry(std::int32_t time) {
    m_time = time;
    return true;
}

bool CP3P_Policy::SetText(OptionalText text) {
    m_text = std::move(text);
    return true;
}

bool CP3P_Policy::Covers(std::string_view url) const {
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
    if (!m_document && m_text) {
        m_document = ParseXmlMemory(*m_text);
    }
    return m_document.get();
}
