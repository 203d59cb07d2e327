#pragma once

// The pages a window has shown, for back and forward: one entry for each navigation of the
// window that came to an end with a page shown. A frame's own navigations are not entries.

#include <optional>
#include <string>
#include <vector>

class History {
public:
    enum class Move {
        // A new page: the entries after the current one go, the page comes after it.
        Visit,
        Back,
        Forward,
    };

    // The URL that back or forward would go to; none at either end.
    std::optional<std::string> Target(Move move) const;
    bool CanGoBack() const { return m_current > 0; }
    bool CanGoForward() const { return m_current + 1 < m_entries.size(); }
    // A navigation of that kind has shown the page at that URL.
    void Shown(Move move, const std::string& url);

private:
    std::vector<std::string> m_entries;
    size_t m_current = 0;
};
