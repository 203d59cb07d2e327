/*
 * Renders a finished CheckResult as one line of JSON or as indented text, without looking anything
 * up itself. Both reports share the helpers that describe lookup and document states and read node
 * attributes. The matched tree comes from the fired rule, and its nodes carry match marks as
 * attributes; the helpers split these marks from the node's own attributes and show them as match
 * results. Fields without a value become null in JSON, while the text report ends early or prints
 * a placeholder.
 */
#include "check/Report.h"

#include "check/Json.h"
#include "server/preferences/P3P_Marks.h"
#include "server/preferences/P3P_Match.h"

#include <ctime>
#include <vector>

namespace {

const char* DocumentName(DocumentState state) {
    switch (state) {
    case DocumentState::Ok:
        return "ok";
    case DocumentState::Unavailable:
        return "unavailable";
    case DocumentState::NotWellFormed:
        return "not-well-formed";
    case DocumentState::None:
        break;
    }
    // None has no name: JsonReport writes null for it, and TextReport must not get here with it,
    // which holds because CheckURL sets another state once a policy is found.
    return nullptr;
}

// The name goes into the JSON report, the words into the text report.
struct LookupText {
    const char* name;
    const char* words;
};

LookupText DescribeLookup(PolicyLookup lookup) {
    switch (lookup) {
    case PolicyLookup::Stored:
        return {"stored", "a stored reference covers it"};
    case PolicyLookup::Declared:
        return {"declared", "its response headers declare it"};
    case PolicyLookup::Remembered:
        return {"remembered", "remembered from an earlier lookup"};
    case PolicyLookup::Undeclared:
        return {"undeclared", "the server declares none"};
    case PolicyLookup::Unreachable:
        return {"unreachable", "no response from the server"};
    case PolicyLookup::NotHttp:
        break;
    }
    return {"not-http", "not a URL of plain HTTP"};
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        // More than the opening bracket in out means that an item came before, even an empty one,
        // since that still adds two quotes.
        out += (out.size() > 1 ? "," : "") + JsonString(item);
    }
    return out + "]";
}

std::string JsonPolicy(const CP3P_Policy& policy) {
    return "{\"uri\":" + JsonString(policy.GetURI()) +
           ",\"apply\":" + JsonString(policy.GetApplyURL()) +
           ",\"prefixes\":" + JsonArray(policy.GetPrefixes()) +
           ",\"excludes\":" + JsonArray(policy.GetExcludes()) +
           ",\"expiry\":" + std::to_string(policy.GetExpiry()) + "}";
}

// Takes seconds since 1970, so 86400 gives "1970-01-02 00:00:00 UTC"; if the time cannot be
// converted or formatted, the bare number is returned.
std::string UtcTime(std::int32_t seconds) {
    std::time_t time = seconds;
    std::tm parts{};
    char text[32];
    if (gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0) {
        return std::to_string(seconds);
    }
    return text;
}

std::string TextList(const std::vector<std::string>& items) {
    if (items.empty()) {
        return "(none)";
    }
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

// Only attributes without a namespace count as marks, so a namespaced attribute of the same name
// is kept as content.
bool IsMark(const xmlAttr* attribute) {
    std::string_view name = AsText(attribute->name);
    return attribute->ns == nullptr && (name == kMarkMatched || name == kMarkMatchedLeaf);
}

std::string AttributeValue(const xmlAttr* attribute) {
    std::string buffer;
    return std::string(AttributeText(attribute, buffer));
}

// The node's own attributes, without the marks that matching wrote.
std::vector<std::pair<std::string, std::string>> OwnAttributes(const xmlNode* node) {
    std::vector<std::pair<std::string, std::string>> attributes;
    // Only elements have attributes; other kinds of node give an empty list.
    if (node->type != XML_ELEMENT_NODE) {
        return attributes;
    }
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
        if (!IsMark(attribute)) {
            attributes.emplace_back(AsText(attribute->name), AttributeValue(attribute));
        }
    }
    return attributes;
}

// Three outcomes: true, false, and null for a node without the mark or with another value in it.
std::string JsonMark(const OptionalText& mark) {
    if (mark == "true") {
        return "true";
    }
    return mark == "false" ? "false" : "null";
}

// Builds each child as a complete object before its parent, so the recursion goes as deep as the
// tree. The marks appear as "matched" and "matchedLeaf", not among the attributes.
std::string JsonTree(const xmlNode* node) {
    std::string attributes;
    for (const auto& [name, value] : OwnAttributes(node)) {
        attributes += (attributes.empty() ? "" : ",") + JsonString(name) + ":" + JsonString(value);
    }
    std::string children;
    for (const xmlNode* child = ChildrenOf(node); child != nullptr; child = child->next) {
        children += (children.empty() ? "" : ",") + JsonTree(child);
    }
    return "{\"name\":" + JsonString(NodeName(node)) + ",\"attributes\":{" + attributes +
           "},\"matched\":" + JsonMark(GetMark(node, kMarkMatched)) +
           ",\"matchedLeaf\":" + JsonMark(GetMark(node, kMarkMatchedLeaf)) + ",\"children\":[" +
           children + "]}";
}

// Appends to one shared string, parents before children, with two spaces per level: depth 2, where
// TextReport starts, gives four.
void TextTree(const xmlNode* node, int depth, std::string& out) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::string(NodeName(node));
    for (const auto& [name, value] : OwnAttributes(node)) {
        out += " " + name + "=\"" + value + "\"";
    }
    OptionalText matched = GetMark(node, kMarkMatched);
    // The leaf mark counts only beside a true match; a node without a match mark gets no note.
    if (matched == "true") {
        out += GetMark(node, kMarkMatchedLeaf) == "true" ? "  [matched, whole subtree]"
                                                         : "  [matched]";
    } else if (matched == "false") {
        out += "  [not matched]";
    }
    out += "\n";
    for (const xmlNode* child = ChildrenOf(node); child != nullptr; child = child->next) {
        TextTree(child, depth + 1, out);
    }
}

} // namespace

std::string JsonReport(const CheckResult& result) {
    const char* document = DocumentName(result.document);
    // The same keys are written for each result, with null where there is no value, so a reader
    // need not test for missing keys.
    return "{\"url\":" + JsonString(result.url) +
           ",\"lookup\":" + JsonString(DescribeLookup(result.lookup).name) +
           ",\"policy\":" + (result.policy ? JsonPolicy(*result.policy) : "null") +
           ",\"document\":" + (document ? JsonString(document) : "null") + ",\"behavior\":" +
           (result.rule && result.rule->m_behavior ? JsonString(*result.rule->m_behavior)
                                                   : "null") +
           ",\"rule\":" + (result.rulePosition ? std::to_string(*result.rulePosition) : "null") +
           ",\"matched\":" +
           (result.rule && result.rule->GetMatchedPolicy()
                ? JsonTree(result.rule->GetMatchedPolicy())
                : "null") +
           "}";
}

std::string TextReport(const CheckResult& result) {
    std::string out = result.url + "\n";
    const char* lookup = DescribeLookup(result.lookup).words;
    if (result.policy == nullptr) {
        return out + "  no policy (" + lookup + ")\n";
    }
    const CP3P_Policy& policy = *result.policy;
    out += std::string("  lookup    ") + lookup + "\n";
    out += "  policy    " + policy.GetURI() + "\n";
    out += "  declared  " + policy.GetApplyURL() + "\n";
    out += "  prefixes  " + TextList(policy.GetPrefixes()) + "\n";
    out += "  excludes  " + TextList(policy.GetExcludes()) + "\n";
    out += "  expires   " + UtcTime(policy.GetExpiry()) + "\n";
    out += std::string("  document  ") + DocumentName(result.document) + "\n";
    // Without a document no rule was evaluated, so the report ends here.
    if (result.document != DocumentState::Ok) {
        return out;
    }
    if (!result.rule) {
        return out + "  behavior  (no rule matched)\n";
    }
    const OptionalText& behavior = result.rule->m_behavior;
    // A rule may fire without naming a behavior, and its position may be unknown; both get a
    // placeholder.
    out += "  behavior  " + (behavior ? *behavior : std::string("(none given)")) + ", rule " +
           (result.rulePosition ? std::to_string(*result.rulePosition) : std::string("?")) + "\n";
    if (const xmlNode* tree = result.rule->GetMatchedPolicy()) {
        out += "  matched\n";
        TextTree(tree, 2, out);
    }
    return out;
}
