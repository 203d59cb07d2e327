#include "check/Check.h"

#include "server/discovery/P3P_Lookup.h"

CheckResult CheckURL(const std::string& url) {
    CheckResult result{url};
    result.policy = FindPagePolicy(url, true);
    if (result.policy == nullptr) {
        return result;
    }
    if (result.policy->GetDocument() != nullptr) {
        result.document = DocumentState::Ok;
    } else {
        result.document =
            result.policy->HasText() ? DocumentState::NotWellFormed : DocumentState::Unavailable;
    }
    return result;
}
