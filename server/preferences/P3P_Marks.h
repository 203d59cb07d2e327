#pragma once

// The marks that matching leaves on a policy tree, and the attributes as matching reads them.

#include "server/common/P3P_Xml.h"

#include <string>
#include <string_view>

enum class Mark { Matched, MatchedLeaf };

inline constexpr std::string_view kMarkMatched = "matched";
inline constexpr std::string_view kMarkMatchedLeaf = "matchedLeaf";

// A mark of any node of a marked tree: "matched" ("true" or "false") or "matchedLeaf" ("true");
// absent when the node does not carry it. Elements carry marks as attributes without namespace,
// so this is then also whatever such an attribute the policy itself brought.
OptionalText GetMark(const xmlNode* node, std::string_view name);

// Sets a mark, replacing an earlier value.
void SetMark(xmlNode* node, Mark mark, bool value);

// Carries the marks of the nodes that are not elements from a tree to its copy, which libxml
// leaves without them; the copy must have the same shape.
void CopyMarks(const xmlNode* from, xmlNode* to);

// The children that matching walks: those of elements only. An entity reference's children are
// the entity's declaration, shared by every reference to it, so it counts as a leaf.
inline xmlNode* ChildrenOf(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE ? node->children : nullptr;
}

// The first attribute of this local name, whatever its namespace; null for a node that is not
// an element.
const xmlAttr* FindAttribute(const xmlNode* node, std::string_view name);

// An attribute's text. Entity references are kept as written ("&name;") rather than expanded,
// so that no document can make a comparison expand entities without bound. The view points
// into the attribute or into buffer.
std::string_view AttributeText(const xmlAttr* attribute, std::string& buffer);
