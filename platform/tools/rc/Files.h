#pragma once

// The files a script names: included headers and pictures. A name is looked up next to the
// file that names it, then in each include directory in order, as the platform's resource
// compiler does.

#include "platform/tools/rc/Diagnostics.h"

#include <string>
#include <vector>

namespace rc {

class Files {
public:
    explicit Files(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {}

    // The path of the file named at where; fails there when there is none.
    std::string Find(const std::string& name, const Location& where);
    // The whole file; fails at where when it cannot be read or is over the size limit.
    std::string Read(const std::string& path, const Location& where);

    // Every file read, in the order first read: what the output depends on.
    const std::vector<std::string>& Dependencies() const { return m_read; }

private:
    std::vector<std::string> m_includeDirs;
    std::vector<std::string> m_read;
};

} // namespace rc
