#pragma once

// Which references of the store may cover a URL, found without asking each one: every
// reference's prefixes in one sorted map and its apply URL in another. The index may name a
// reference that does not cover the URL (an exclude applies, or its apply URL has been replaced
// since); it never leaves out one that does. The store asks Covers of the candidates in store
// order, so the first covering reference is the one a scan of the whole store would find.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CP3P_CoverIndex {
public:
    void AddPrefix(const std::string& prefix, std::uint32_t position);
    void AddApplyURL(const std::string& url, std::uint32_t position);
    void Clear();

    // The positions of the references that may cover the URL, ascending, without repeats.
    std::vector<std::uint32_t> Candidates(std::string_view url) const;

private:
    using Positions = std::vector<std::uint32_t>;
    static void Add(Positions& positions, std::uint32_t position);
    void CollectPrefixesOf(std::string_view url, Positions& found) const;

    std::map<std::string, Positions, std::less<>> m_prefixes;
    std::map<std::string, Positions, std::less<>> m_applyURLs;
};
