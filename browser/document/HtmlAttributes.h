#pragma once

// libxml2 2.9 checks each attribute of an element against every one before it, so an element
// with many attributes takes time that grows with the square of their count, unbounded by any
// callback. The bytes are read first as its HTML tokenizer reads them, to find where the first
// element with too many attributes begins, and the page is parsed only up to there. Where this
// reading and the parser's may differ, it sees more tags than the parser does, never fewer.

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kMaxHtmlAttributes = 1000;

// Where the first start tag with more than kMaxHtmlAttributes attributes begins; the size of
// the bytes when there is none.
std::size_t EndBeforeCrowdedTag(std::string_view bytes);
