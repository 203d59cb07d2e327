/*
 * Target only looks at the neighbour of the current entry; the index moves in Shown, so a
 * navigation that shows no page changes nothing.
 */
#include "browser/navigation/History.h"

std::optional<std::string> History::Target(Move move) const {
    switch (move) {
    case Move::Back:
        return CanGoBack() ? std::optional(m_entries[m_current - 1]) : std::nullopt;
    case Move::Forward:
        return CanGoForward() ? std::optional(m_entries[m_current + 1]) : std::nullopt;
    case Move::Visit:
        break;
    }
    return std::nullopt;
}

// An entry becomes the URL that was shown, which a redirect may have changed.
void History::Shown(Move move, const std::string& url) {
    if (move == Move::Back && CanGoBack()) {
        m_entries[--m_current] = url;
    } else if (move == Move::Forward && CanGoForward()) {
        m_entries[++m_current] = url;
    } else if (m_entries.empty()) {
        m_entries.push_back(url);
    } else {
        // With A, B, C and B current, visiting D drops C and leaves A, B, D with D current.
        m_entries.resize(m_current + 1);
        m_entries.push_back(url);
        m_current = m_entries.size() - 1;
    }
}
