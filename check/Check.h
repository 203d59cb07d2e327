#pragma once

// What the checker finds for one URL, the way the browser driver's page evaluation finds it.

#include "server/discovery/P3P_Lookup.h"
#include "server/discovery/P3P_Policy.h"
#include "server/preferences/P3P_Rule.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

enum class DocumentState { None, Ok, Unavailable, NotWellFormed };

struct CheckResult {
    std::string url;
    PolicyLookup lookup = PolicyLookup::Remembered; // how the policy was found, or why none was
    CP3P_Policy* policy = nullptr;                  // borrowed from the store
    DocumentState document = DocumentState::None;
    std::unique_ptr<CP3P_Rule> rule;         // the result of the rule that fired
    std::optional<std::size_t> rulePosition; // 1-based, among the set's rules
};

CheckResult CheckURL(const std::string& url);
