/*
 * Keeps the outcome of matching on the libxml nodes themselves and reads attribute text for
 * comparison. GetMark and SetMark choose the storage by node type: an attribute on an element,
 * bits of the spare field on other nodes. CopyMarks walks two trees in step to carry over the
 * bits, while attributes are left as the copy has them.
 */
#include "server/preferences/P3P_Marks.h"

namespace {

// libxml keeps attributes on elements only, so the other nodes keep their marks in bits of the
// node's spare field: they stay with the node and go with it, and need no freeing. The bits are
// chosen clear of those that libxml itself uses there.
constexpr unsigned short kMatchedTrue = 0x0100;
constexpr unsigned short kMatchedFalse = 0x0200;
constexpr unsigned short kMatchedLeaf = 0x0400;
constexpr unsigned short kMarkBits = kMatchedTrue | kMatchedFalse | kMatchedLeaf;

// The node must be an element; GetMark checks that first. Skipping namespaced attributes keeps a
// policy's own "x:matched" from being read as a mark.
const xmlAttr* FindMarkAttribute(const xmlNode* node, std::string_view name) {
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
        if (attribute->ns == nullptr && AsText(attribute->name) == name) {
            return attribute;
        }
    }
    return nullptr;
}

// With neither matched bit set the node is undecided, which differs from "false". A cleared leaf
// bit reads as absent.
OptionalText MarkOfOtherNode(const xmlNode* node, std::string_view name) {
    if (name == kMarkMatched) {
        if ((node->extra & kMatchedTrue) != 0) {
            return "true";
        }
        if ((node->extra & kMatchedFalse) != 0) {
            return "false";
        }
    } else if (name == kMarkMatchedLeaf && (node->extra & kMatchedLeaf) != 0) {
        return "true";
    }
    return std::nullopt;
}

} // namespace

OptionalText GetMark(const xmlNode* node, std::string_view name) {
    if (node->type != XML_ELEMENT_NODE) {
        return MarkOfOtherNode(node, name);
    }
    const xmlAttr* attribute = FindMarkAttribute(node, name);
    if (attribute == nullptr) {
        return std::nullopt;
    }
    // The text may lie in this local buffer, so it is returned as a string of its own.
    std::string buffer;
    return std::string(AttributeText(attribute, buffer));
}

void SetMark(xmlNode* node, Mark mark, bool value) {
    if (node->type == XML_ELEMENT_NODE) {
        const char* name = mark == Mark::Matched ? kMarkMatched.data() : kMarkMatchedLeaf.data();
        xmlSetProp(node, AsXml(name), AsXml(value ? "true" : "false"));
        return;
    }
    if (mark == Mark::Matched) {
        // Both bits go first: 0x0100 set to false must become 0x0200, as 0x0300 would still read
        // as "true".
        node->extra &= static_cast<unsigned short>(~(kMatchedTrue | kMatchedFalse));
        node->extra |= value ? kMatchedTrue : kMatchedFalse;
    } else if (value) {
        node->extra |= kMatchedLeaf;
    } else {
        node->extra &= static_cast<unsigned short>(~kMatchedLeaf);
    }
}

void CopyMarks(const xmlNode* from, xmlNode* to) {
    if (from->type != XML_ELEMENT_NODE) {
        // Only the mark bits are replaced: 0x0401 receiving 0x0200 becomes 0x0201.
        to->extra =
            static_cast<unsigned short>((to->extra & ~kMarkBits) | (from->extra & kMarkBits));
        return;
    }
    xmlNode* copy = ChildrenOf(to);
    // Nodes are paired by position alone, so a differing shape would put marks on the wrong nodes.
    for (const xmlNode* child = ChildrenOf(from); child != nullptr && copy != nullptr;
         child = child->next, copy = copy->next) {
        CopyMarks(child, copy);
    }
}

const xmlAttr* FindAttribute(const xmlNode* node, std::string_view name) {
    if (node->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
        if (AsText(attribute->name) == name) {
            return attribute;
        }
    }
    return nullptr;
}

std::string_view AttributeText(const xmlAttr* attribute, std::string& buffer) {
    const xmlNode* child = attribute->children;
    if (child == nullptr) {
        return {};
    }
    // A lone text node needs no copying, and buffer stays untouched.
    if (child->next == nullptr && child->type == XML_TEXT_NODE) {
        return child->content == nullptr ? std::string_view() : AsText(child->content);
    }
    // Callers may reuse a buffer. Text "a", a reference to b and text "c" give "a&b;c".
    buffer.clear();
    for (; child != nullptr; child = child->next) {
        if (child->type == XML_ENTITY_REF_NODE) {
            buffer.append("&").append(AsText(child->name)).append(";");
        } else if (child->content != nullptr) {
            buffer.append(AsText(child->content));
        }
    }
    return buffer;
}
