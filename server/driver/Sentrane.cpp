#include "server/driver/Sentrane.h"

#include "platform/com/Guid.h"
#include "platform/com/TaskMem.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/Sockets.h"
#include "platform/registry/Registry.h"
#include "platform/types/Text.h"
#include "server/driver/Clsfact.h"
#include "server/preferences/P3P_Pref.h"
#include "server/resources/resource.h"

#include <libxml/parser.h>
#include <new>
#include <string>

namespace {

constexpr LPCSTR kDriverDescription = "P3P Browser Driver";
constexpr LPCSTR kThreadingModel = "Apartment";
// This platform's paths are longer than the desktop's 260 characters; a path cut to fit would
// register a file that does not exist.
constexpr DWORD kPathBuffer = 4096;

struct ClassKeyRow {
    std::string key;
    LPCSTR valueName; // null for the key's default value
    std::string data;
};

bool WriteClassKeyRow(const ClassKeyRow& row) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, row.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // A value that is not written leaves the class registered without its server or model, so
    // it fails the registration as a missing key does.
    LSTATUS written = RegSetValueExA(key, row.valueName, 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(row.data.c_str()),
                                     static_cast<DWORD>(row.data.size() + 1));
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

} // namespace

CSentraneApp theApp;
HINSTANCE g_instance = nullptr;
std::atomic<LONG> g_objectCount{0};

BOOL CSentraneApp::InitInstance() {
    g_instance = AfxGetInstanceHandle();
    // libxml2 sets itself up at its first use, which is not safe when two browser windows make
    // their first evaluation at once; the module's start-up runs before any window uses it.
    xmlInitParser();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED, MB_OK, 0);
        return FALSE;
    }
    return TRUE;
}

int CSentraneApp::ExitInstance() {
    DestroyPref();
    return CWinApp::ExitInstance();
}

bool RegisterClassKeys(REFCLSID clsid, LPCSTR description) {
    LPOLESTR wideText = nullptr;
    if (FAILED(StringFromCLSID(clsid, &wideText))) {
        return false;
    }
    std::string clsidText = AnsiFromWide(wideText);
    CoTaskMemFree(wideText);

    char path[kPathBuffer];
    DWORD length = GetModuleFileNameA(g_instance, path, kPathBuffer);
    if (length == 0 || length >= kPathBuffer) {
        return false;
    }
    std::string classKey = "CLSID\\" + clsidText;
    const ClassKeyRow rows[] = {
        {classKey, nullptr, description},
        {classKey + "\\InprocServer32", nullptr, std::string(path, length)},
        {classKey + "\\InprocServer32", "ThreadingModel", kThreadingModel},
    };
    for (const ClassKeyRow& row : rows) {
        if (!WriteClassKeyRow(row)) {
            return false;
        }
    }
    return true;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid != CLSID_P3P_BrowserDriver && clsid != CLSID_P3P_Bar) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new (std::nothrow) CClassFactory(clsid);
    if (factory == nullptr) {
        return E_OUTOFMEMORY;
    }
    HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

STDAPI DllCanUnloadNow() {
    return g_objectCount.load() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
    try {
        return RegisterClassKeys(CLSID_P3P_BrowserDriver, kDriverDescription) ? S_OK
                                                                              : SELFREG_E_CLASS;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
