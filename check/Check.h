#pragma once

// What the checker finds for one URL, the way the browser driver's page evaluation finds it.

#include "server/discovery/P3P_Policy.h"

#include <string>

enum class DocumentState { None, Ok, Unavailable, NotWellFormed };

struct CheckResult {
    std::string url;
    CP3P_Policy* policy = nullptr; // borrowed from the store
    DocumentState document = DocumentState::None;
};

CheckResult CheckURL(const std::string& url);
