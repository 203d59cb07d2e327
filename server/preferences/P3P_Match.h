#pragma once

// The comparison of a rule's expression with a policy tree, written once for two kinds of tree:
// the marked copy, whose nodes receive the marks, and a dry run over the policy's own tree,
// which keeps the marks beside it. Marks written early in one rule's comparison decide later
// steps of the same comparison, so the dry run must see exactly the marks the copy would carry.

#include "server/preferences/P3P_Marks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kAppelNamespace = "http://www.w3.org/TR/APPEL";

// Elements by their local name; every other node is "text".
inline std::string_view NodeName(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE ? AsText(node->name) : "text";
}

inline bool SameName(const xmlNode* a, const xmlNode* b) {
    if (a->type == XML_ELEMENT_NODE && b->type == XML_ELEMENT_NODE) {
        return a->name[0] == b->name[0] && std::strcmp(AsText(a->name), AsText(b->name)) == 0;
    }
    return NodeName(a) == NodeName(b);
}

bool PatternAccepts(std::string_view pattern, std::string_view value);

// An expression's attributes without namespace or in the P3P namespace are compared with the
// policy's; those of other namespaces, the quantifier among them, steer the comparison instead.
inline bool TakesPartInMatching(const xmlAttr* attribute) {
    return attribute->ns == nullptr ||
           (attribute->ns->href != nullptr && AsText(attribute->ns->href) == kP3PNamespace);
}

// The tree whose nodes carry the marks.
class MarkedTree {
public:
    using Handle = xmlNode*;
    static const xmlNode* Node(Handle node) { return node; }
    static Handle FirstChild(Handle node) { return ChildrenOf(node); }
    static Handle EndChild(Handle) { return nullptr; }
    static Handle Next(Handle node) { return node->next; }
    static bool IsMatched(Handle node) { return GetMark(node, kMarkMatched) == "true"; }
    static void Write(Handle node, Mark mark, bool value) { SetMark(node, mark, value); }
    static std::optional<std::string_view> Attribute(Handle node, std::string_view name,
                                                     std::string& buffer);
};

// The policy's own tree, left untouched: its nodes are numbered so that the children of each
// node are consecutive, and the marks of the rule being tried are kept by number.
class DryRunTree {
public:
    using Handle = std::size_t;
    explicit DryRunTree(const xmlNode* root);
    DryRunTree(const DryRunTree&) = delete;
    DryRunTree& operator=(const DryRunTree&) = delete;

    // Forgets the marks of the previous rule.
    void Reset();
    // Writes the marks of the rule into a copy of the tree, as marking the copy itself would
    // have left them.
    void Apply(xmlNode* copy) const;
    static Handle Root() { return 0; }
    const xmlNode* Node(Handle node) const { return m_nodes[node].node; }
    Handle FirstChild(Handle node) const { return m_nodes[node].firstChild; }
    Handle EndChild(Handle node) const { return m_nodes[node + 1].firstChild; }
    static Handle Next(Handle node) { return node + 1; }
    bool IsMatched(Handle node) const;
    void Write(Handle node, Mark mark, bool value);
    std::optional<std::string_view> Attribute(Handle node, std::string_view name,
                                              std::string& buffer) const;

private:
    enum : std::uint8_t { kTrue = 1, kFalse = 2, kLeaf = 4 };
    struct Entry {
        const xmlNode* node;
        std::size_t firstChild;
        bool matchedBefore; // the node brought "matched" = "true" itself
        std::uint8_t written;
    };
    std::optional<std::string_view> Written(Handle node, std::string_view name) const;
    void Apply(xmlNode* copy, Handle node) const;

    // One more than the tree has, closing the last child range. Owned by the tree, not kept
    // per thread: a thread-local object with a destructor keeps its library loaded after the
    // last FreeLibrary for as long as the thread lives, and the library's exit never runs.
    std::vector<Entry> m_nodes;
};

template <class Tree>
bool MatchNodeIn(const Tree& tree, typename Tree::Handle policy, const xmlNode* expression) {
    if (!SameName(tree.Node(policy), expression)) {
        return false;
    }
    if (expression->type != XML_ELEMENT_NODE) {
        return true;
    }
    for (const xmlAttr* attribute = expression->properties; attribute != nullptr;
         attribute = attribute->next) {
        if (!TakesPartInMatching(attribute)) {
            continue;
        }
        std::string patternBuffer;
        std::string valueBuffer;
        std::optional<std::string_view> value =
            tree.Attribute(policy, AsText(attribute->name), valueBuffer);
        if (!value || !PatternAccepts(AttributeText(attribute, patternBuffer), *value)) {
            return false;
        }
    }
    return true;
}

struct Quantifier {
    bool allRequired;
    bool extrasAllowed;
};
Quantifier ReadQuantifier(const xmlNode* expression);

template <class Tree>
bool MatchIn(Tree& tree, typename Tree::Handle policy, const xmlNode* expression) {
    if (!MatchNodeIn(tree, policy, expression)) {
        return false;
    }
    const xmlNode* firstExpression = ChildrenOf(expression);
    if (firstExpression == nullptr) {
        tree.Write(policy, Mark::Matched, true);
        tree.Write(policy, Mark::MatchedLeaf, true);
        return true;
    }
    const Quantifier quantifier = ReadQuantifier(expression);
    bool result = quantifier.allRequired;
    const auto end = tree.EndChild(policy);
    for (const xmlNode* part = firstExpression; part != nullptr; part = part->next) {
        bool found = false;
        for (auto child = tree.FirstChild(policy); child != end; child = tree.Next(child)) {
            if (MatchIn(tree, child, part)) {
                tree.Write(child, Mark::Matched, true);
                found = true;
            }
        }
        if (quantifier.allRequired && !found) {
            return false;
        }
        if (found) {
            result = true;
        }
    }
    for (auto child = tree.FirstChild(policy); child != end; child = tree.Next(child)) {
        if (!tree.IsMatched(child)) {
            tree.Write(child, Mark::Matched, false);
            if (!quantifier.extrasAllowed) {
                result = false;
            }
        }
    }
    return result;
}
