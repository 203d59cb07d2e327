#include "server/discovery/P3P_CoverIndex.h"

#include <algorithm>

void CP3P_CoverIndex::Add(Positions& positions, std::uint32_t position) {
    // References are indexed in store order, so a position is new or the last one.
    if (positions.empty() || positions.back() != position) {
        positions.push_back(position);
    }
}

void CP3P_CoverIndex::AddPrefix(const std::string& prefix, std::uint32_t position) {
    Add(m_prefixes[prefix], position);
}

void CP3P_CoverIndex::AddApplyURL(const std::string& url, std::uint32_t position) {
    Add(m_applyURLs[url], position);
}

void CP3P_CoverIndex::Clear() {
    m_prefixes.clear();
    m_applyURLs.clear();
}

// Every key that the URL begins with, without visiting the others. All such keys are prefixes
// of one another, and each lies at or below the URL in the map's order. The greatest key at or
// below the text still to search either begins the URL — then the rest lie strictly below it —
// or shares only a part of it with the text, and then the rest begin with that shared part. So
// each step finds a key or shortens the text, and the steps are at most the URL's length.
void CP3P_CoverIndex::CollectPrefixesOf(std::string_view url, Positions& found) const {
    std::string_view rest = url;
    auto next = m_prefixes.upper_bound(rest);
    while (next != m_prefixes.begin()) {
        const auto& [key, positions] = *std::prev(next);
        if (rest.starts_with(key)) {
            found.insert(found.end(), positions.begin(), positions.end());
            if (key.empty()) {
                break;
            }
            rest = std::string_view(key).substr(0, key.size() - 1);
        } else {
            auto shared = std::mismatch(rest.begin(), rest.end(), key.begin(), key.end()).first;
            rest = rest.substr(0, static_cast<std::size_t>(shared - rest.begin()));
        }
        next = m_prefixes.upper_bound(rest);
    }
}

std::vector<std::uint32_t> CP3P_CoverIndex::Candidates(std::string_view url) const {
    Positions found;
    CollectPrefixesOf(url, found);
    if (auto apply = m_applyURLs.find(url); apply != m_applyURLs.end()) {
        found.insert(found.end(), apply->second.begin(), apply->second.end());
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
