#pragma once

// What the compiler writes: one C++ source holding the compiled resources as a table that
// registers itself with the module that links it, and a depfile naming every file read.

#include "platform/tools/rc/Script.h"

#include <string>
#include <vector>

namespace rc {

std::string CppSource(const std::vector<CompiledResource>& resources, const std::string& script);
std::string Depfile(const std::string& output, const std::vector<std::string>& dependencies);

} // namespace rc
