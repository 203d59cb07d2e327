#include "server/preferences/P3P_Pref.h"

#include "platform/file/File.h"
#include "server/discovery/P3P_Policy.h"
#include "server/discovery/P3P_Settings.h"
#include "server/preferences/P3P_Match.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Generations are counted for the whole process, so that a set read again after another was
// destroyed never repeats one.
std::uint64_t NextGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::unique_ptr<CP3P_Pref> g_pref;

// Far more than any set of rules a person keeps; the file is read whole.
constexpr DWORD kMaxRulesetSize = 64 << 20;

bool IsAppel(const xmlNs* ns) {
    return ns != nullptr && ns->href != nullptr && AsText(ns->href) == kAppelNamespace;
}

bool Qualifies(const xmlNode* node, bool prefixedAppel) {
    return node->type == XML_ELEMENT_NODE && AsText(node->name) == std::string_view("RULE") &&
           (prefixedAppel || IsAppel(node->ns));
}

// The set has no console and no window to say it in, and a set without rules decides nothing
// for any page: standard error, once in the process rather than at every evaluation.
void ReportUnreadable(const std::string& path, const std::string& why) {
    static std::once_flag s_reported;
    std::call_once(s_reported, [&] {
        std::fprintf(stderr,
                     "Sentrane: the preferences in %s cannot be read (%s): no rule applies, and "
                     "none can be added until the file is mended\n",
                     path.c_str(), why.c_str());
    });
}

std::string ReadProblem(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return "access denied";
    case ERROR_FILE_TOO_LARGE:
        return "larger than " + std::to_string(kMaxRulesetSize >> 20) + " MiB";
    default:
        return "error " + std::to_string(error);
    }
}

// The ruleset of the file, or null. A missing file is an ordinary state: no rules yet.
XmlDocument ReadRuleset(const std::string& path) {
    std::optional<std::string> text = ReadFileContentsA(path.c_str(), kMaxRulesetSize);
    if (!text) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            ReportUnreadable(path, ReadProblem(error));
        }
        return nullptr;
    }
    std::string problem;
    XmlDocument document = ParseXmlMemory(*text, &problem);
    if (!document) {
        ReportUnreadable(path, "not well-formed XML, " + problem);
    }
    return document;
}

// Declared with a prefix on the root, the APPEL namespace makes any RULE a rule; bound as the
// default namespace it does not.
xmlNode* FindFirstRule(const xmlDoc* document) {
    xmlNode* root = document ? xmlDocGetRootElement(document) : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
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

std::vector<const xmlNode*> RulesOf(const xmlDoc* document) {
    std::vector<const xmlNode*> rules;
    for (const xmlNode* rule = FindFirstRule(document); rule != nullptr; rule = rule->next) {
        rules.push_back(rule);
    }
    return rules;
}

// A rule can fire only with exactly one child, its expression.
bool CanFire(const xmlNode* rule) {
    return rule->children != nullptr && rule->children->next == nullptr;
}

// The policy's document is obtained before any lock is taken: it may be fetched.
const xmlNode* PolicyRoot(CP3P_Policy& policy) {
    xmlDoc* document = policy.GetDocument();
    return document == nullptr ? nullptr : xmlDocGetRootElement(document);
}

// Decides on the policy's own tree whether the rule fires. The lock is held.
bool Fires(DryRunTree& tree, const xmlNode* rule) {
    if (!CanFire(rule)) {
        return false;
    }
    tree.Reset();
    return MatchIn(tree, DryRunTree::Root(), rule->children);
}

// Only a rule that fires has its copy made, the one that carries the marks. The lock is held.
std::unique_ptr<CP3P_Rule> MarkedResult(DryRunTree& tree, CP3P_Policy& policy,
                                        const xmlNode* rule) {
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

// The name under which the file shows an attribute.
std::string WrittenName(const xmlAttr* attribute) {
    std::string name = AsText(attribute->name);
    if (attribute->ns != nullptr && attribute->ns->prefix != nullptr) {
        name = std::string(AsText(attribute->ns->prefix)) + ":" + name;
    }
    return name;
}

// What an evaluation sees of a rule, and so what must survive a save: names, the attributes
// with their values in order (whether each takes part in matching or steers it), texts, and
// children. Namespaces of elements play no part in matching.
bool SameForMatching(const xmlNode* a, const xmlNode* b) {
    if (a->type != b->type || NodeName(a) != NodeName(b)) {
        return false;
    }
    if (a->type != XML_ELEMENT_NODE) {
        return xmlStrEqual(a->name, b->name) && SameText(a->content, b->content);
    }
    const xmlAttr* left = a->properties;
    const xmlAttr* right = b->properties;
    std::string leftBuffer;
    std::string rightBuffer;
    for (; left != nullptr && right != nullptr; left = left->next, right = right->next) {
        if (!xmlStrEqual(left->name, right->name) ||
            TakesPartInMatching(left) != TakesPartInMatching(right) ||
            AttributeText(left, leftBuffer) != AttributeText(right, rightBuffer)) {
            return false;
        }
    }
    if (left != nullptr || right != nullptr) {
        return false;
    }
    const xmlNode* leftChild = a->children;
    const xmlNode* rightChild = b->children;
    for (; leftChild != nullptr && rightChild != nullptr;
         leftChild = leftChild->next, rightChild = rightChild->next) {
        if (!SameForMatching(leftChild, rightChild)) {
            return false;
        }
    }
    return leftChild == nullptr && rightChild == nullptr;
}

// The quantifiers of an added rule go into the rule's namespace. Bound as the default namespace
// it would show them without a prefix, and read back they would be in no namespace, compared
// like the policy's own attributes: then the namespace is declared with a prefix on the rule.
xmlNs* QuantifierNamespace(xmlNode* rule, xmlNs* ns) {
    if (ns == nullptr || ns->prefix != nullptr) {
        return ns;
    }
    xmlNs* prefixed = xmlNewNs(rule, ns->href, AsXml("appel"));
    return prefixed != nullptr ? prefixed : ns;
}

void Unlink(xmlNode* rule) {
    xmlUnlinkNode(rule);
    xmlFreeNode(rule);
}

} // namespace

CP3P_Pref::CP3P_Pref(std::string path)
    : m_path(std::move(path)), m_doc(ReadRuleset(m_path)), m_generation(NextGeneration()) {}

std::vector<const xmlNode*> CP3P_Pref::GetRules() const {
    auto lock = LockSharedState();
    return RulesLocked();
}

std::vector<const xmlNode*> CP3P_Pref::RulesLocked() const {
    return RulesOf(m_doc.get());
}

// The document is obtained only once a rule is known that can fire: obtaining it may mean a
// request and a cached copy.
bool CP3P_Pref::AnyRuleCanFire() const {
    auto lock = LockSharedState();
    std::vector<const xmlNode*> rules = RulesLocked();
    return std::any_of(rules.begin(), rules.end(), CanFire);
}

const xmlNode* CP3P_Pref::FirstFiringRuleLocked(DryRunTree& tree) const {
    for (const xmlNode* rule = FindFirstRule(m_doc.get()); rule != nullptr; rule = rule->next) {
        if (Fires(tree, rule)) {
            return rule;
        }
    }
    return nullptr;
}

std::unique_ptr<CP3P_Rule> CP3P_Pref::Evaluate(CP3P_Policy& policy) const {
    const xmlNode* root = AnyRuleCanFire() ? PolicyRoot(policy) : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
    auto lock = LockSharedState();
    DryRunTree tree(root);
    const xmlNode* rule = FirstFiringRuleLocked(tree);
    return rule != nullptr ? MarkedResult(tree, policy, rule) : nullptr;
}

OptionalText CP3P_Pref::EvaluateBehavior(CP3P_Policy& policy) const {
    const xmlNode* root = AnyRuleCanFire() ? PolicyRoot(policy) : nullptr;
    if (root == nullptr) {
        return std::nullopt;
    }
    auto lock = LockSharedState();
    DryRunTree tree(root);
    const xmlNode* rule = FirstFiringRuleLocked(tree);
    return rule != nullptr ? GetAttribute(rule, "behavior") : std::nullopt;
}

std::unique_ptr<CP3P_Rule> CP3P_Pref::EvaluateRule(CP3P_Policy& policy, const xmlNode* rule) const {
    if (rule == nullptr) {
        return nullptr;
    }
    {
        auto lock = LockSharedState();
        if (!CanFire(rule)) {
            return nullptr;
        }
    }
    const xmlNode* root = PolicyRoot(policy);
    if (root == nullptr) {
        return nullptr;
    }
    auto lock = LockSharedState();
    DryRunTree tree(root);
    return Fires(tree, rule) ? MarkedResult(tree, policy, rule) : nullptr;
}

bool CP3P_Pref::AddRule(const std::string& behavior, const xmlNode* policyRoot) {
    if (policyRoot == nullptr) {
        return false;
    }
    auto lock = LockSharedState();
    xmlNode* first = FindFirstRule(m_doc.get());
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
    MarkExact(body, QuantifierNamespace(rule, ns));
    xmlSetProp(rule, AsXml("behavior"), AsXml(behavior.c_str()));
    xmlAddNextSibling(first, rule);
    xmlAddChild(rule, body);
    // A policy comes from any site: whatever it holds must not cost the user the rules he has.
    OptionalText text = SerializeXml(m_doc.get());
    if (!text || !ReadsBackTheSame(*text)) {
        Unlink(rule);
        return false;
    }
    m_generation = NextGeneration();
    return WriteFileAtomicallyA(m_path.c_str(), text->data(), static_cast<DWORD>(text->size())) !=
           FALSE;
}

// Reads the text as the next process will read the file, and compares its rules with those in
// memory. The lock is held.
bool CP3P_Pref::ReadsBackTheSame(std::string_view text) const {
    if (text.size() > kMaxRulesetSize) {
        return false;
    }
    XmlDocument copy = ParseXmlMemory(text);
    const std::vector<const xmlNode*> rules = RulesLocked();
    const std::vector<const xmlNode*> read = RulesOf(copy.get());
    return rules.size() == read.size() &&
           std::equal(rules.begin(), rules.end(), read.begin(), SameForMatching);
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
    if (quantifier != nullptr) {
        quantifier->ns = ns;
        // A policy attribute that the file would show under the same name, or that is the same
        // attribute of the same namespace, would make the file unreadable. Its name may hold a
        // prefix that nothing declares ("appel:quantifier" without namespace).
        const std::string written = WrittenName(quantifier);
        for (xmlAttr* other = node->properties; other != nullptr;) {
            xmlAttr* next = other->next;
            const bool sameNamespace = other->ns != nullptr && ns != nullptr &&
                                       SameText(other->ns->href, ns->href) &&
                                       xmlStrEqual(other->name, quantifier->name);
            if (other != quantifier && (sameNamespace || WrittenName(other) == written)) {
                xmlRemoveProp(other);
            }
            other = next;
        }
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
