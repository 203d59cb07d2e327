/*
 * Reads the driver's class registration and turns the path of its server file into the directory
 * that holds it; a failed step gives an empty string.
 */
#include "check/Installed.h"

#include "platform/com/Guid.h"
#include "platform/registry/Registry.h"
#include "platform/types/Text.h"
#include "server/driver/Sentrane.h"

std::string RegisteredServerDirectory() {
    // Room for 38 characters, braces and hyphens included, and the terminating null.
    OLECHAR clsid[39];
    StringFromGUID2(CLSID_P3P_BrowserDriver, clsid, 39);
    std::string keyName = "CLSID\\" + AnsiFromWide(clsid) + "\\InprocServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return {};
    }
    char path[4096];
    DWORD size = sizeof path;
    DWORD type = 0;
    LSTATUS read =
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ || size == 0) {
        return {};
    }
    // The size counts the terminating null, which is dropped here.
    std::string file(path, size - 1);
    // The slash is kept: "/lib/a.dll" gives "/lib/", while a bare "a.dll" gives an empty string.
    size_t separator = file.rfind('/');
    return separator == std::string::npos ? std::string() : file.substr(0, separator + 1);
}
