#include "check/Report.h"

#include "check/Json.h"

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
    return nullptr;
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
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

} // namespace

std::string JsonReport(const CheckResult& result) {
    const char* document = DocumentName(result.document);
    return "{\"url\":" + JsonString(result.url) +
           ",\"policy\":" + (result.policy ? JsonPolicy(*result.policy) : "null") +
           ",\"document\":" + (document ? JsonString(document) : "null") + ",\"behavior\":null}";
}

std::string TextReport(const CheckResult& result) {
    std::string out = result.url + "\n";
    if (result.policy == nullptr) {
        return out + "  no policy\n";
    }
    const CP3P_Policy& policy = *result.policy;
    out += "  policy    " + policy.GetURI() + "\n";
    out += "  declared  " + policy.GetApplyURL() + "\n";
    out += "  prefixes  " + TextList(policy.GetPrefixes()) + "\n";
    out += "  excludes  " + TextList(policy.GetExcludes()) + "\n";
    out += "  expires   " + UtcTime(policy.GetExpiry()) + "\n";
    out += std::string("  document  ") + DocumentName(result.document) + "\n";
    return out;
}
