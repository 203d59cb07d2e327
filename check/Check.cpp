#include "check/Check.h"

#include "server/discovery/P3P_Lookup.h"
#include "server/preferences/P3P_Pref.h"

namespace {

std::optional<std::size_t> PositionOf(const xmlNode* rule) {
    std::size_t position = 1;
    for (const xmlNode* node = GetPref().GetFirstRule(); node != nullptr; node = node->next) {
        if (node == rule) {
            return position;
        }
        ++position;
    }
    return std::nullopt;
}

} // namespace

CheckResult CheckURL(const std::string& url) {
    CheckResult result;
    result.url = url;
    result.policy = FindPagePolicy(url, true);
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
