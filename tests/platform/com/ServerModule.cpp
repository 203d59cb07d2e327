// An in-process server for the activation and registration tests: one class, whose objects
// answer IObjectWithSite, served by a class factory. It writes its start-up, exit and unload to
// the module log.

#include "platform/com/ComObject.h"
#include "platform/com/OleInterfaces.h"
#include "platform/framework/WinApp.h"
#include "platform/registry/Registry.h"
#include "platform/types/Text.h"
#include "tests/platform/com/TestServer.h"
#include "tests/platform/module/ModuleLog.h"

#include <atomic>
#include <string>

namespace {

// Counts live objects and live factories together. DllCanUnloadNow reads it, so a client that
// holds only the factory also keeps the module loaded.
std::atomic<int> g_objects{0};

// The destructor of this global runs when the module's static objects are torn down. It is defined
// before theApp and so is destroyed after it.
struct Unload {
    ~Unload() { ModuleLog("unloaded"); }
} g_unload;

class CServerApp : public CWinApp {
public:
    BOOL InitInstance() override {
        ModuleLog("init");
        return TRUE;
    }
    int ExitInstance() override {
        ModuleLog("exit");
        return 0;
    }
} theApp;

class Object final : public ComObject<Object, IObjectWithSite> {
public:
    Object() { ++g_objects; }
    ~Object() { --g_objects; }
    HRESULT SetSite(IUnknown*) override { return S_OK; }
    HRESULT GetSite(REFIID, void** site) override {
        *site = nullptr;
        return E_FAIL;
    }
};

class Factory final : public ComObject<Factory, IClassFactory> {
public:
    Factory() { ++g_objects; }
    ~Factory() { --g_objects; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        // Aggregation is not supported, so an outer object is refused before anything is created.
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* created = new Object;
        HRESULT result = created->QueryInterface(iid, object);
        // Drops the reference from new. After a successful query the caller's reference keeps the
        // object alive; after a failed one this destroys it and g_objects falls back.
        created->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return E_NOTIMPL; }
};

bool SetString(HKEY key, LPCSTR name, const std::string& data) {
    // The size counts the closing zero, which REG_SZ data should include: "Apartment" is stored as
    // 10 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

// Creates the key under HKEY_CLASSES_ROOT, or opens it if it exists, and sets one value. A null
// name sets the key's default value. The key is closed whether or not the write succeeds.
bool WriteKey(const std::string& path, LPCSTR name, const std::string& data) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    bool written = SetString(key, name, data);
    RegCloseKey(key);
    return written;
}

} // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    *object = nullptr;
    if (clsid != CLSID_TestObject) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new Factory;
    HRESULT result = factory->QueryInterface(iid, object);
    // As in CreateInstance, only the reference taken by the query is left. An interface that the
    // factory lacks leaves no factory behind.
    factory->Release();
    return result;
}

STDAPI DllCanUnloadNow() {
    return g_objects == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(AfxGetInstanceHandle(), path, sizeof path);
    OLECHAR text[39];
    StringFromGUID2(CLSID_TestObject, text, 39);
    std::string key = "CLSID\\" + AnsiFromWide(text);
    // GetModuleFileNameA returns 0 on failure and the buffer size when the path was cut off, so
    // both are ruled out before the path is written. The && chain stops at the first write that
    // fails.
    bool written = length > 0 && length < sizeof path && WriteKey(key, nullptr, "Test Object") &&
                   WriteKey(key + "\\InprocServer32", nullptr, path) &&
                   WriteKey(key + "\\InprocServer32", "ThreadingModel", "Apartment");
    return written ? S_OK : SELFREG_E_CLASS;
}
