#pragma once

#include "check/Check.h"

#include <string>

// One line of JSON for the result.
std::string JsonReport(const CheckResult& result);

// A few indented lines for a person.
std::string TextReport(const CheckResult& result);
