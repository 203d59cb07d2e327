/*
 * Creates the keys in turn and stops at the first failure, leaving those already made in place.
 */
#include "browser/extensions/BrowserKeys.h"

#include <initializer_list>

LSTATUS EnsureBrowserKeys() {
    for (LPCSTR path : {kHelperObjectsKey, kExtensionsKey, kToolbarKey}) {
        HKEY key = nullptr;
        // An existing key is simply opened, so running this again is harmless to its contents.
        LSTATUS status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr,
                                         REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, nullptr);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        RegCloseKey(key);
    }
    return ERROR_SUCCESS;
}
