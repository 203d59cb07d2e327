/*
 * Looks up one URL's policy, then its document, then the rule that fires, and stops at the first
 * step that yields nothing, so the later fields of the result keep their defaults.
 */
#include "check/Check.h"

#include "server/preferences/P3P_Pref.h"

#include <algorithm>
#include <vector>

namespace {

// Finds the rule by node address, not by content, and counts from 1: the first rule gives 1, a
// node outside the list gives no position.
std::optional<std::size_t> PositionOf(const xmlNode* rule) {
    const std::vector<const xmlNode*> rules = GetPref().GetRules();
    auto found = std::find(rules.begin(), rules.end(), rule);
    if (found == rules.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - rules.begin()) + 1;
}

} // namespace

CheckResult CheckURL(const std::string& url) {
    CheckResult result;
    result.url = url;
    result.policy = FindPagePolicy(url, true, &result.lookup);
    if (result.policy == nullptr) {
        return result;
    }
    if (result.policy->GetDocument() == nullptr) {
        result.document =
            result.policy->HasText() ? DocumentState::NotWellFormed : DocumentState::Unavailable;
        return result;
    }
    result.document = DocumentState::Ok;
    result.rule = GetPref().Evaluate(*result.policy);
    if (result.rule) {
        result.rulePosition = PositionOf(result.rule->GetRuleNode());
    }
    return result;
}
