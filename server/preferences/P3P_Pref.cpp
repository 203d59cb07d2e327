#include "server/preferences/P3P_Pref.h"

#include "server/discovery/P3P_Policy.h"
#include "server/discovery/P3P_Settings.h"
#include "server/preferences/P3P_Match.h"

namespace {

std::unique_ptr<CP3P_Pref> g_pref;

bool IsAppel(const xmlNs* ns) {
    return ns != nullptr && ns->href != nullptr && AsText(ns->href) == kAppelNamespace;
}

bool Qualifies(const xmlNode* node, bool prefixedAppel) {
    return node->type == XML_ELEMENT_NODE && AsText(node->name) == std::string_view("RULE") &&
           (prefixedAppel || IsAppel(node->ns));
}

// The policy's document is obtained before any lock is taken: it may be fetched.
const xmlNode* PolicyRoot(CP3P_Policy& policy) {
    xmlDoc* document = policy.GetDocument();
    return document == nullptr ? nullptr : xmlDocGetRootElement(document);
}

// Decides on the policy's own tree whether the rule fires, and only then makes the copy that
// carries the marks: a rule that does not fire costs no copy. The lock is held.
std::unique_ptr<CP3P_Rule> TryRule(DryRunTree& tree, CP3P_Policy& policy, const xmlNode* rule) {
    const xmlNode* expression = rule->children;
    if (expression == nullptr || expression->next != nullptr) {
        return nullptr;
    }
    tree.Reset();
    if (!MatchIn(tree, DryRunTree::Root(), expression)) {
        return nullptr;
    }
    // Detached from the policy's document, like every marked tree: other threads share that
    // document's dictionary and identifiers, and results are copied and freed without the lock.
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(tree.Node(DryRunTree::Root())), nullptr, 1);
    if (copy == nullptr) {
        return nullptr;
    }
    tree.Apply(copy);
    return std::make_unique<CP3P_Rule>(GetAttribute(rule, "behavior"), rule, copy, &policy);
}

bool SameText(const xmlChar* a, const xmlChar* b) {
    return (a == nullptr && b == nullptr) || (a != nullptr && b != nullptr && xmlStrEqual(a, b));
}

bool UsesNamespace(const xmlNode* node, const xmlNs* ns) {
    if (node->type != XML_ELEMENT_NODE) {
        return false;
    }
    if (node->ns == ns) {
        return true;
    }
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
        if (attribute->ns == ns) {
            return true;
        }
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (UsesNamespace(child, ns)) {
            return true;
        }
    }
    return false;
}

// Drops the element's own declarations. One that a node or attribute below still uses stays,
// or that node would point at freed memory.
void RemoveDeclarations(xmlNode* node) {
    xmlNs** link = &node->nsDef;
    while (*link != nullptr) {
        xmlNs* declaration = *link;
        if (UsesNamespace(node, declaration)) {
            link = &declaration->next;
            continue;
        }
        *link = declaration->next;
        declaration->next = nullptr;
        xmlFreeNs(declaration);
    }
}

// The ruleset has no declaration of the policy's entities, so a reference to one would make the
// saved file unreadable. References become their written form as text: in content they match
// like any text node, and in attributes they are what the comparison reads.
void KeepEntitiesAsText(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) {
        return;
    }
    std::string buffer;
    for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        const xmlNode* child = attribute->children;
        if (child != nullptr && (child->next != nullptr || child->type != XML_TEXT_NODE)) {
            const std::string text(AttributeText(attribute, buffer));
            xmlSetNsProp(node, attribute->ns, attribute->name, AsXml(text.c_str()));
        }
    }
    for (xmlNode* child = node->children; child != nullptr;) {
        xmlNode* next = child->next;
        if (child->type == XML_ENTITY_REF_NODE) {
            const std::string text = "&" + std::string(AsText(child->name)) + ";";
            xmlNode* replacement = xmlNewDocText(node->doc, AsXml(text.c_str()));
            if (replacement != nullptr) {
                xmlReplaceNode(child, replacement);
                xmlFreeNode(child);
            }
        } else {
            KeepEntitiesAsText(child);
        }
        child = next;
    }
}

} // namespace

CP3P_Pref::CP3P_Pref(std::string path) : m_path(std::move(path)), m_doc(ParseXmlFile(m_path)) {}

xmlNode* CP3P_Pref::FindFirstRule() const {
    xmlNode* root = m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
    // Declared with a prefix on the root, the APPEL namespace makes any RULE a rule; bound as
    // the default namespace it does not.
    bool prefixedAppel = false;
    for (const xmlNs* ns = root->nsDef; ns != nullptr; ns = ns->next) {
        prefixedAppel = prefixedAppel || (ns->prefix != nullptr && IsAppel(ns));
    }
    xmlNode* first = root;
    while (first != nullptr && !Qualifies(first, prefixedAppel)) {
        first = ChildrenOf(first);
    }
    if (first == nullptr) {
        return nullptr;
    }
    for (const xmlNode* sibling = first->next; sibling != nullptr; sibling = sibling->next) {
        if (!Qualifies(sibling, prefixedAppel)) {
            return nullptr;
        }
    }
    return first;
}

const xmlNode* CP3P_Pref::GetFirstRule() const {
    auto lock = LockSharedState();
    return FindFirstRule();
}

std::unique_ptr<CP3P_Rule> CP3P_Pref::Evaluate(CP3P_Policy& policy) const {
    const xmlNode* root = PolicyRoot(policy);
    if (root == nullptr) {
        return nullptr;
    }
    auto lock = LockSharedState();
    DryRunTree tree(root);
    for (const xmlNode* rule = FindFirstRule(); rule != nullptr; rule = rule->next) {
        if (std::unique_ptr<CP3P_Rule> result = TryRule(tree, policy, rule)) {
            return result;
        }
    }
    return nullptr;
}

std::unique_ptr<CP3P_Rule> CP3P_Pref::EvaluateRule(CP3P_Policy& policy, const xmlNode* rule) const {
    const xmlNode* root = PolicyRoot(policy);
    if (root == nullptr || rule == nullptr) {
        return nullptr;
    }
    auto lock = LockSharedState();
    DryRunTree tree(root);
    return TryRule(tree, policy, rule);
}

bool CP3P_Pref::AddRule(const std::string& behavior, const xmlNode* policyRoot) {
    if (policyRoot == nullptr) {
        return false;
    }
    auto lock = LockSharedState();
    xmlNode* first = FindFirstRule();
    if (first == nullptr) {
        return false;
    }
    xmlNs* ns = first->ns;
    // Copied into the ruleset's own document, whose dictionary then holds the names.
    xmlNode* body = xmlDocCopyNode(const_cast<xmlNode*>(policyRoot), m_doc.get(), 1);
    xmlNode* rule = xmlNewDocNode(m_doc.get(), ns, AsXml("RULE"), nullptr);
    if (body == nullptr || rule == nullptr) {
        xmlFreeNode(body);
        xmlFreeNode(rule);
        return false;
    }
    // A namespace that the first rule declares itself is out of scope beside it: the new rule
    // declares the same ones, or the file would show it, and every rule, without namespace.
    for (const xmlNs* own = first->nsDef; own != nullptr && ns != nullptr; own = own->next) {
        if (own == ns) {
            rule->nsDef = xmlCopyNamespaceList(ns);
            ns = rule->nsDef;
            rule->ns = ns;
            break;
        }
    }
    KeepEntitiesAsText(body);
    RebindNamespaces(body, ns);
    MarkExact(body, ns);
    xmlSetProp(rule, AsXml("behavior"), AsXml(behavior.c_str()));
    xmlAddNextSibling(first, rule);
    xmlAddChild(rule, body);
    return SaveXmlFile(m_doc.get(), m_path);
}

void CP3P_Pref::RebindNamespaces(xmlNode* node, xmlNs* ns) {
    for (xmlNode* child = ChildrenOf(node); child != nullptr; child = child->next) {
        RebindNamespaces(child, ns);
    }
    if (node->type != XML_ELEMENT_NODE || node->ns == nullptr) {
        return;
    }
    for (xmlNs* declaration = ns; declaration != nullptr; declaration = declaration->next) {
        if (SameText(declaration->href, node->ns->href) &&
            SameText(declaration->prefix, node->ns->prefix)) {
            node->ns = declaration;
            RemoveDeclarations(node);
            return;
        }
    }
}

void CP3P_Pref::MarkExact(xmlNode* node, xmlNs* ns) {
    if (ChildrenOf(node) == nullptr) {
        return;
    }
    xmlAttr* quantifier = xmlSetProp(node, AsXml("quantifier"), AsXml("exact"));
    if (quantifier != nullptr && ns != nullptr) {
        // A policy attribute that the file would show under the same name would make it
        // unreadable.
        for (xmlAttr* other = node->properties; other != nullptr;) {
            xmlAttr* next = other->next;
            if (other != quantifier && other->ns != nullptr &&
                xmlStrEqual(other->name, quantifier->name) &&
                (SameText(other->ns->href, ns->href) || SameText(other->ns->prefix, ns->prefix))) {
                xmlRemoveProp(other);
            }
            other = next;
        }
        quantifier->ns = ns;
    }
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        MarkExact(child, ns);
    }
}

bool CP3P_Pref::Match(xmlNode* policy, const xmlNode* expression) {
    MarkedTree tree;
    return MatchIn(tree, policy, expression);
}

bool CP3P_Pref::MatchNode(const xmlNode* policy, const xmlNode* expression) {
    return MatchNodeIn(MarkedTree(), const_cast<xmlNode*>(policy), expression);
}

bool CP3P_Pref::MatchAttribute(const xmlAttr* expressionAttribute,
                               const xmlAttr* policyAttributes) {
    for (const xmlAttr* attribute = policyAttributes; attribute != nullptr;
         attribute = attribute->next) {
        if (xmlStrEqual(attribute->name, expressionAttribute->name)) {
            std::string pattern;
            std::string value;
            return PatternAccepts(AttributeText(expressionAttribute, pattern),
                                  AttributeText(attribute, value));
        }
    }
    return false;
}

CP3P_Pref& GetPref() {
    {
        auto lock = LockSharedState();
        if (g_pref) {
            return *g_pref;
        }
    }
    // The file is read without the lock; a thread that loses the race drops its copy.
    auto pref = std::make_unique<CP3P_Pref>(ModuleDirectory() + "pref.xml");
    auto lock = LockSharedState();
    if (!g_pref) {
        g_pref = std::move(pref);
    }
    return *g_pref;
}

void DestroyPref() {
    std::unique_ptr<CP3P_Pref> pref;
    auto lock = LockSharedState();
    pref = std::move(g_pref);
}
