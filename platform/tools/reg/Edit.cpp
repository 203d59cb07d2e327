// reg add and reg delete. Neither asks a question: what the desktop tool would confirm first
// (overwriting a value, deleting anything) is done only with /f, and refused without it.

#include "platform/tools/reg/Reg.h"

#include <iostream>

namespace {

int Done() {
    std::cout << "The operation completed successfully.\n";
    return kDone;
}

std::string Shown(const std::string& valueName) {
    return valueName.empty() ? "(Default)" : valueName;
}

int SetValue(HKEY key, const std::string& name, const std::string& data, bool force) {
    // The query passes no buffers because only the value's existence matters; without force an
    // existing value is left as it is.
    if (!force &&
        RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        return Fail("The value " + Shown(name) + " exists; add /f to overwrite it.");
    }
    // The size counts the terminating NUL, as REG_SZ data should: "abc" is written as 4 bytes,
    // empty data as 1.
    LSTATUS status =
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>(data.size() + 1));
    return status == ERROR_SUCCESS ? Done() : Fail(status);
}

} // namespace

int Add(const KeyName& name, const Switches& switches) {
    if (switches.type && !SameText(*switches.type, "REG_SZ")) {
        return Fail("Only REG_SZ values are supported.");
    }
    // Data without a value name goes to the default value, as /ve would.
    std::optional<std::string> value = switches.value;
    if (!value && switches.data) {
        value = "";
    }
    // A root cannot be created, but it can hold values: HKCU alone is refused, HKCU with /v is
    // not.
    if (!value && name.path.empty()) {
        return Fail("Invalid key name.");
    }
    HKEY key = nullptr;
    // Opens the key if it exists, so adding it again succeeds. SetValue needs both rights, one for
    // the existence check and one for the write.
    LSTATUS status =
        RegCreateKeyExA(name.root, name.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return Fail(status);
    }
    KeyCloser closer(key);
    return value ? SetValue(key, *value, switches.data.value_or(""), switches.force) : Done();
}

int Delete(const KeyName& name, const Switches& switches) {
    if (!switches.force) {
        return Fail("reg delete asks no question here; add /f to delete.");
    }
    // With no value named, the whole key goes together with its subkeys, so a bare root is refused
    // before the call.
    if (!switches.value) {
        if (name.path.empty()) {
            return Fail("Invalid key name.");
        }
        LSTATUS status = RegDeleteTreeA(name.root, name.path.c_str());
        return status == ERROR_SUCCESS ? Done() : Fail(status);
    }
    HKEY key = nullptr;
    // Opened, not created, so a missing key is reported as an error.
    LSTATUS status = RegOpenKeyExA(name.root, name.path.c_str(), 0, KEY_SET_VALUE, &key);
    if (status != ERROR_SUCCESS) {
        return Fail(status);
    }
    KeyCloser closer(key);
    status = RegDeleteValueA(key, switches.value->c_str());
    return status == ERROR_SUCCESS ? Done() : Fail(status);
}
