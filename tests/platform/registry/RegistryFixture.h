#pragma once

#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// A test with a fresh platform root of its own, so that its hives start empty.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SENTRANE_PLATFORM_ROOT", m_root.Path().c_str(), 1); }
    void TearDown() override { ::unsetenv("SENTRANE_PLATFORM_ROOT"); }

    std::string HiveFile(const char* name = "HKEY_LOCAL_MACHINE") const {
        return m_root.Path() + "/registry/" + name + ".reg";
    }

    TempDir m_root;
};

// Creates (or opens) the key and returns its handle; fails the test when that does not work.
inline HKEY CreateKey(HKEY parent, const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                     nullptr, &key, nullptr);
    EXPECT_EQ(status, ERROR_SUCCESS) << path;
    return key;
}

inline LSTATUS SetString(HKEY key, const char* name, const std::string& data) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1));
}

// The value's text, or nothing when it cannot be read.
inline std::optional<std::string> QueryString(HKEY key, const char* name) {
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::string data(size, '\0');
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ || size == 0 || data[size - 1] != '\0') {
        return std::nullopt;
    }
    data.resize(size - 1);
    return data;
}
