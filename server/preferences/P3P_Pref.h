#pragma once

// The user's preferences: the APPEL ruleset "pref.xml", read once per process, the evaluation
// of a policy against its rules, and the rules added for a policy.

#include "server/common/P3P_Xml.h"
#include "server/preferences/P3P_Rule.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CP3P_Policy;
class DryRunTree;

// Browser windows evaluate and add rules from threads of their own; the set serialises them
// with the shared lock. A rule element, once in the set, stays where it is and as it is until
// the set is destroyed: adding a rule links a new element between the others without moving or
// freeing one, so a result's rule element may be kept and read without the lock.
class CP3P_Pref {
public:
    // Reads the ruleset; a missing or unreadable file gives a set without rules. An unreadable
    // one is reported on standard error, once in the process, and never written over.
    explicit CP3P_Pref(std::string path);
    CP3P_Pref(const CP3P_Pref&) = delete;
    CP3P_Pref& operator=(const CP3P_Pref&) = delete;

    // The result of the first rule that matches the policy; null when none does, when the set
    // has no rule that can fire (no document is then obtained) or when the policy has no
    // document.
    std::unique_ptr<CP3P_Rule> Evaluate(CP3P_Policy& policy) const;
    // The behavior that Evaluate's result would carry, without the marked copy that a caller
    // who needs only the behavior (the link check, for every covered link) would throw away.
    // Absent where Evaluate gives no result or a result without behavior.
    OptionalText EvaluateBehavior(CP3P_Policy& policy) const;
    // The rules in order, as they are now. Walk this list rather than the elements' siblings,
    // which an added rule relinks.
    std::vector<const xmlNode*> GetRules() const;
    // The result of one rule of this set, or null.
    std::unique_ptr<CP3P_Rule> EvaluateRule(CP3P_Policy& policy, const xmlNode* rule) const;

    // Adds, as the second rule, a rule that gives this behavior to policies equal to the
    // policy's root element, and saves the set. The text to be saved is read back first and
    // must give the same rules and the new one. False, with nothing changed, when the set has no
    // rule to add it after or the text would not read back so; false when the file could not
    // be replaced (the set then keeps the rule for this process).
    [[nodiscard]] bool AddRule(const std::string& behavior, const xmlNode* policyRoot);
    // Changes whenever the rules change, and differs between sets: an evaluation made at one
    // generation holds while the generation stays.
    std::uint64_t GetGeneration() const { return m_generation.load(); }

    // Whether the expression matches the policy node; marks the policy tree.
    static bool Match(xmlNode* policy, const xmlNode* expression);
    // Whether names and attributes agree, without looking at children; marks nothing.
    static bool MatchNode(const xmlNode* policy, const xmlNode* expression);
    // Whether the attribute's pattern accepts the value of the attribute of that name among the
    // policy node's attributes.
    static bool MatchAttribute(const xmlAttr* expressionAttribute, const xmlAttr* policyAttributes);

private:
    // The rule that Evaluate's result comes from, tried in order on the dry run of the policy's
    // tree; null when none fires. The lock is held.
    const xmlNode* FirstFiringRuleLocked(DryRunTree& tree) const;
    // The callers hold the shared lock.
    std::vector<const xmlNode*> RulesLocked() const;
    // Whether some rule can fire at all; until one can, no policy document is obtained.
    bool AnyRuleCanFire() const;
    bool ReadsBackTheSame(std::string_view text) const;
    static void RebindNamespaces(xmlNode* node, xmlNs* ns);
    static void MarkExact(xmlNode* node, xmlNs* ns);

    const std::string m_path;
    XmlDocument m_doc;
    std::atomic<std::uint64_t> m_generation;
};

// The preference set of the process, read from the module directory at the first call.
CP3P_Pref& GetPref();
// Deletes it, at module shutdown.
void DestroyPref();
