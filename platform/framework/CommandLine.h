#pragma once

// The desktop platform's command line: one text in which arguments are separated by blanks, an
// argument with blanks or quotes is written in double quotes, a quote inside it is written \",
// and backslashes are doubled only where they come before a quote.

#include <string>
#include <vector>

std::string JoinCommandLine(const std::vector<std::string>& arguments);
