#pragma once

// A page of HTML as the browser host keeps it: its elements and texts in document order, each
// node followed by its descendants, so that a subtree is a run of positions. Built once by
// ParseHtml and not changed afterwards.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using NodeIndex = std::uint32_t;
inline constexpr NodeIndex kNoNode = UINT32_MAX;

struct HtmlAttribute {
    // In lower case, as HTML names are matched without regard to case.
    std::string name;
    std::string value;
};

struct HtmlNode {
    enum class Kind : std::uint8_t { Element, Text };

    Kind kind = Kind::Element;
    // 0 for a node at the top of the page.
    std::uint16_t depth = 0;
    NodeIndex parent = kNoNode;
    // One past the last node of the subtree.
    NodeIndex end = 0;
    // An element's tag name, in lower case; empty for a text.
    std::string name;
    // A text's characters, UTF-8; empty for an element.
    std::string text;
    std::vector<HtmlAttribute> attributes;

    bool IsElement(std::string_view tag) const { return kind == Kind::Element && name == tag; }
    // The value of the attribute, or none when the element has no such attribute.
    const std::string* Attribute(std::string_view attribute) const;
};

struct HtmlTree {
    std::vector<HtmlNode> nodes;
};
