#include "server/preferences/P3P_Match.h"

namespace {

bool AlternativeAccepts(std::string_view alternative, std::string_view value) {
    const std::size_t star = alternative.find('*');
    if (star == std::string_view::npos) {
        return alternative == value;
    }
    // Prefix and suffix are tested independently and may overlap inside the value.
    return value.starts_with(alternative.substr(0, star)) &&
           value.ends_with(alternative.substr(star + 1));
}

} // namespace

// The pattern is split in place, so it has no length limit: a rule added for a policy carries
// that policy's attribute values, however long, and must still match them.
bool PatternAccepts(std::string_view pattern, std::string_view value) {
    for (;;) {
        const std::size_t bar = pattern.find('|');
        if (AlternativeAccepts(pattern.substr(0, bar), value)) {
            return true;
        }
        if (bar == std::string_view::npos) {
            return false;
        }
        pattern.remove_prefix(bar + 1);
    }
}

Quantifier ReadQuantifier(const xmlNode* expression) {
    const xmlAttr* attribute = FindAttribute(expression, "quantifier");
    if (attribute == nullptr) {
        return {true, true};
    }
    std::string buffer;
    const std::string_view value = AttributeText(attribute, buffer);
    return {value == "all" || value == "exact", value == "all" || value == "any"};
}

std::optional<std::string_view> MarkedTree::Attribute(Handle node, std::string_view name,
                                                      std::string& buffer) {
    const xmlAttr* attribute = FindAttribute(node, name);
    if (attribute == nullptr) {
        return std::nullopt;
    }
    return AttributeText(attribute, buffer);
}

DryRunTree::DryRunTree(const xmlNode* root) {
    m_nodes.push_back({root, 0, false, 0});
    for (std::size_t index = 0; index < m_nodes.size(); ++index) {
        const xmlNode* node = m_nodes[index].node;
        m_nodes[index].firstChild = m_nodes.size();
        // The copy that a rule marks is fresh: only an element's own attribute can say
        // "matched" before the rule does.
        m_nodes[index].matchedBefore =
            node->type == XML_ELEMENT_NODE && GetMark(node, kMarkMatched) == "true";
        for (const xmlNode* child = ChildrenOf(node); child != nullptr; child = child->next) {
            m_nodes.push_back({child, 0, false, 0});
        }
    }
    m_nodes.push_back({nullptr, m_nodes.size(), false, 0});
}

void DryRunTree::Reset() {
    for (Entry& entry : m_nodes) {
        entry.written = 0;
    }
}

void DryRunTree::Apply(xmlNode* copy) const {
    Apply(copy, Root());
}

// "matched" before "matchedLeaf", as a leaf expression writes them: a new mark attribute then
// takes the place that marking the copy would have given it.
void DryRunTree::Apply(xmlNode* copy, Handle node) const {
    const std::uint8_t written = m_nodes[node].written;
    if ((written & (kTrue | kFalse)) != 0) {
        SetMark(copy, Mark::Matched, (written & kTrue) != 0);
    }
    if ((written & kLeaf) != 0) {
        SetMark(copy, Mark::MatchedLeaf, true);
    }
    Handle child = FirstChild(node);
    for (xmlNode* part = ChildrenOf(copy); part != nullptr && child != EndChild(node);
         part = part->next, ++child) {
        Apply(part, child);
    }
}

bool DryRunTree::IsMatched(Handle node) const {
    const Entry& entry = m_nodes[node];
    if ((entry.written & (kTrue | kFalse)) != 0) {
        return (entry.written & kTrue) != 0;
    }
    return entry.matchedBefore;
}

void DryRunTree::Write(Handle node, Mark mark, bool value) {
    std::uint8_t& written = m_nodes[node].written;
    if (mark == Mark::Matched) {
        written = static_cast<std::uint8_t>((written & kLeaf) | (value ? kTrue : kFalse));
    } else if (value) {
        written |= kLeaf;
    }
}

std::optional<std::string_view> DryRunTree::Written(Handle node, std::string_view name) const {
    const std::uint8_t written = m_nodes[node].written;
    if (name == kMarkMatched && (written & (kTrue | kFalse)) != 0) {
        return (written & kTrue) != 0 ? "true" : "false";
    }
    if (name == kMarkMatchedLeaf && (written & kLeaf) != 0) {
        return "true";
    }
    return std::nullopt;
}

std::optional<std::string_view> DryRunTree::Attribute(Handle node, std::string_view name,
                                                      std::string& buffer) const {
    const xmlNode* element = Node(node);
    if (element->type != XML_ELEMENT_NODE) {
        return std::nullopt;
    }
    // A mark replaces the first attribute of its name without namespace, or follows the others;
    // a lookup by local name sees it unless an attribute of another namespace comes first.
    const xmlAttr* attribute = FindAttribute(element, name);
    if (attribute == nullptr || attribute->ns == nullptr) {
        if (std::optional<std::string_view> mark = Written(node, name)) {
            return mark;
        }
    }
    if (attribute == nullptr) {
        return std::nullopt;
    }
    return AttributeText(attribute, buffer);
}
