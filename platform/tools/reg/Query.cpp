// reg query: a key's values and its subkeys' paths; with /s the whole subtree; with /v or /ve
// one value (with /s, wherever it is found below the key).

#include "platform/tools/reg/Reg.h"

#include <iostream>

namespace {

void PrintValue(const NamedValue& value) {
    std::cout << "    " << (value.name.empty() ? "(Default)" : value.name) << "    REG_SZ    "
              << value.data << "\n";
}

class Search {
public:
    explicit Search(const Switches& switches) : m_switches(switches) {}

    // The key's block; without /s the paths of its subkeys follow it.
    LSTATUS Visit(const std::string& path, const KeyContents& contents) {
        PrintBlock(path, contents.values);
        if (!m_switches.recurse && !m_switches.value) {
            for (const std::string& name : contents.subkeys) {
                std::cout << path << "\\" << name << "\n";
            }
        }
        return ERROR_SUCCESS;
    }

    bool FoundAny() const { return m_found; }

private:
    // The key's path and its values, or with /v only the asked one, if the key holds it. Output
    // begins with a blank line, and each block ends with one.
    void PrintBlock(const std::string& path, const std::vector<NamedValue>& values) {
        std::vector<const NamedValue*> shown;
        for (const NamedValue& value : values) {
            if (!m_switches.value || SameText(value.name, *m_switches.value)) {
                shown.push_back(&value);
            }
        }
        if (m_switches.value && shown.empty()) {
            return;
        }
        std::cout << (m_found ? "" : "\n") << path << "\n";
        for (const NamedValue* value : shown) {
            PrintValue(*value);
        }
        std::cout << "\n";
        m_found = true;
    }

    const Switches& m_switches;
    bool m_found = false;
};

} // namespace

int Query(const KeyName& name, const Switches& switches) {
    HKEY key = nullptr;
    if (LSTATUS status = RegOpenKeyExA(name.root, name.path.c_str(), 0, KEY_READ, &key);
        status != ERROR_SUCCESS) {
        return Fail(status);
    }
    KeyCloser closer(key);
    Search search(switches);
    LSTATUS status = WalkKeys(key, name.Full(), switches.recurse,
                              [&](const std::string& path, const KeyContents& contents) {
                                  return search.Visit(path, contents);
                              });
    if (status != ERROR_SUCCESS) {
        return Fail(status);
    }
    return search.FoundAny() ? kDone : Fail(ERROR_FILE_NOT_FOUND);
}
