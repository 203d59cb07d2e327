#pragma once

// The result of an evaluation: the behavior of the rule that fired, that rule, the copy of the
// policy tree that it matched with its marks, and the policy reference.

#include "server/common/P3P_Xml.h"
#include "server/preferences/P3P_Marks.h"

#include <memory>

class CP3P_Policy;

class CP3P_Rule {
public:
    // A result without rule, tree or policy; its creator sets the behavior.
    CP3P_Rule() = default;
    // Takes the marked tree, which must not belong to a document.
    CP3P_Rule(OptionalText behavior, const xmlNode* ruleNode, xmlNode* matchedPolicy,
              CP3P_Policy* policy);
    CP3P_Rule(const CP3P_Rule&) = delete;
    CP3P_Rule& operator=(const CP3P_Rule&) = delete;

    // A result of its own for a second holder: the same rule and policy, a copy of the tree
    // with its marks. Null when the tree cannot be copied.
    std::unique_ptr<CP3P_Rule> Clone() const;

    const xmlNode* GetRuleNode() const { return m_ruleNode; }
    xmlNode* GetMatchedPolicy() const { return m_matchedPolicy.get(); }
    CP3P_Policy* GetPolicy() const { return m_policy; }

    OptionalText m_behavior;

private:
    struct TreeDeleter {
        void operator()(xmlNode* node) const { xmlFreeNode(node); }
    };

    const xmlNode* m_ruleNode = nullptr;
    std::unique_ptr<xmlNode, TreeDeleter> m_matchedPolicy;
    CP3P_Policy* m_policy = nullptr;
};
