#pragma once

// What the preference tests, the benchmark and the fuzz target share: a one-line picture of a
// marked tree, and the evaluation as first written, with a fresh copy of the policy per rule.

#include "server/common/P3P_Xml.h"
#include "server/preferences/P3P_Marks.h"
#include "server/preferences/P3P_Match.h"
#include "server/preferences/P3P_Pref.h"

#include <memory>
#include <string>

// Each node's name followed by "+" for matched, "-" for not matched, "*" for a matched leaf
// (other mark values in brackets), with "{name=value ...}" for every attribute when asked,
// then its children in parentheses.
inline void DescribeMarks(const xmlNode* node, bool attributes, std::string& out) {
    out += NodeName(node);
    const OptionalText matched = GetMark(node, kMarkMatched);
    const OptionalText leaf = GetMark(node, kMarkMatchedLeaf);
    if (matched) {
        out += *matched == "true" ? "+" : *matched == "false" ? "-" : "[" + *matched + "]";
    }
    if (leaf) {
        out += *leaf == "true" ? "*" : "[*" + *leaf + "]";
    }
    if (attributes && node->type == XML_ELEMENT_NODE && node->properties != nullptr) {
        out += "{";
        std::string buffer;
        for (const xmlAttr* attribute = node->properties; attribute != nullptr;
             attribute = attribute->next) {
            out += AsText(attribute->name);
            out += "=";
            out += AttributeText(attribute, buffer);
            out += attribute->next != nullptr ? " " : "";
        }
        out += "}";
    }
    if (const xmlNode* child = ChildrenOf(node)) {
        out += "(";
        for (; child != nullptr; child = child->next) {
            DescribeMarks(child, attributes, out);
            out += child->next != nullptr ? " " : "";
        }
        out += ")";
    }
}

inline std::string DescribeMarks(const xmlNode* node, bool attributes = false) {
    std::string out;
    if (node != nullptr) {
        DescribeMarks(node, attributes, out);
    }
    return out;
}

// Every rule on its own fresh copy of the policy tree, as the evaluation was first written.
inline std::unique_ptr<CP3P_Rule> NaiveEvaluate(const CP3P_Pref& pref, CP3P_Policy& policy,
                                                xmlDoc* document) {
    xmlNode* root = xmlDocGetRootElement(document);
    for (const xmlNode* rule : pref.GetRules()) {
        if (rule->children == nullptr || rule->children->next != nullptr) {
            continue;
        }
        xmlNode* copy = xmlCopyNode(root, 1);
        if (CP3P_Pref::Match(copy, rule->children)) {
            return std::make_unique<CP3P_Rule>(GetAttribute(rule, "behavior"), rule, copy, &policy);
        }
        xmlFreeNode(copy);
    }
    return nullptr;
}

inline int CountRules(const CP3P_Pref& pref) {
    return static_cast<int>(pref.GetRules().size());
}
