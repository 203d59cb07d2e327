/*
 * Finds an attribute by exact comparison, so callers pass the name in lower case; the first match
 * wins.
 */
#include "browser/document/HtmlTree.h"

const std::string* HtmlNode::Attribute(std::string_view attribute) const {
    for (const HtmlAttribute& a : attributes) {
        if (a.name == attribute) {
            return &a.value;
        }
    }
    return nullptr;
}
