#include "server/preferences/P3P_Rule.h"

namespace {

// The copy shares neither the dictionary nor the table of identifiers of the policy's document,
// which other threads use: a result can be copied and freed without the shared lock and may
// outlive the document.
xmlNode* CopyMarkedTree(const xmlNode* tree) {
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(tree), nullptr, 1);
    if (copy != nullptr) {
        CopyMarks(tree, copy);
    }
    return copy;
}

} // namespace

CP3P_Rule::CP3P_Rule(OptionalText behavior, const xmlNode* ruleNode, xmlNode* matchedPolicy,
                     CP3P_Policy* policy)
    : m_behavior(std::move(behavior)), m_ruleNode(ruleNode), m_matchedPolicy(matchedPolicy),
      m_policy(policy) {}

std::unique_ptr<CP3P_Rule> CP3P_Rule::Clone() const {
    xmlNode* tree = nullptr;
    if (m_matchedPolicy) {
        tree = CopyMarkedTree(m_matchedPolicy.get());
        if (tree == nullptr) {
            return nullptr;
        }
    }
    return std::make_unique<CP3P_Rule>(m_behavior, m_ruleNode, tree, m_policy);
}
