#include "platform/com/Activation.h"

#include "platform/com/HResult.h"
#include "platform/module/Module.h"
#include "platform/registry/Registry.h"
#include "platform/types/Text.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using GetClassObjectProc = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowProc = HRESULT (*)();

// The longest library path read from the registry, in bytes with its terminating zero.
constexpr DWORD kMaxServerPath = 4096;

thread_local unsigned t_initialized = 0;
std::atomic<unsigned> g_apartments{0};

struct ServerLibrary {
    HMODULE module;
    GetClassObjectProc getClassObject;
    CanUnloadNowProc canUnloadNow; // null: never unloaded
};

// The libraries COM has loaded, each holding one loader reference. Held while a library is
// asked for a class object or whether it may go, so that no library is unloaded between its
// answer and its use. Recursive, as a library's entry point may itself create objects.
std::recursive_mutex& ServerLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::vector<ServerLibrary>& Servers() {
    static std::vector<ServerLibrary> servers;
    return servers;
}

HRESULT ServerPath(REFCLSID clsid, std::string& path) {
    OLECHAR text[39];
    StringFromGUID2(clsid, text, 39);
    std::string keyName = "CLSID\\" + AnsiFromWide(text) + "\\InprocServer32";
    HKEY key = nullptr;
    LSTATUS opened = RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS) {
        return opened == ERROR_FILE_NOT_FOUND ? REGDB_E_CLASSNOTREG : REGDB_E_READREGDB;
    }
    char buffer[kMaxServerPath];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    LSTATUS read =
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (read == ERROR_MORE_DATA) {
        return CO_E_DLLNOTFOUND;
    }
    if (read != ERROR_SUCCESS) {
        return read == ERROR_FILE_NOT_FOUND ? REGDB_E_CLASSNOTREG : REGDB_E_READREGDB;
    }
    if (type != REG_SZ || size <= 1) {
        return REGDB_E_CLASSNOTREG;
    }
    path.assign(buffer, size - 1);
    return S_OK;
}

// The library at the path, loaded if COM has not loaded it yet. Call with the lock held.
HRESULT FindServer(const std::string& path, ServerLibrary& server) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        return CO_E_DLLNOTFOUND;
    }
    for (const ServerLibrary& known : Servers()) {
        if (known.module == module) {
            FreeLibrary(module);
            server = known;
            return S_OK;
        }
    }
    auto getClassObject =
        reinterpret_cast<GetClassObjectProc>(GetProcAddress(module, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        FreeLibrary(module);
        return CO_E_ERRORINDLL;
    }
    auto canUnloadNow =
        reinterpret_cast<CanUnloadNowProc>(GetProcAddress(module, "DllCanUnloadNow"));
    server = {module, getClassObject, canUnloadNow};
    Servers().push_back(server);
    return S_OK;
}

} // namespace

HRESULT CoInitialize(LPVOID) {
    if (t_initialized++ > 0) {
        return S_FALSE;
    }
    ++g_apartments;
    return S_OK;
}

void CoUninitialize() {
    if (t_initialized == 0 || --t_initialized > 0) {
        return;
    }
    if (--g_apartments == 0) {
        CoFreeUnusedLibraries();
    }
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* serverInfo, REFIID iid,
                         LPVOID* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (t_initialized == 0) {
        return CO_E_NOTINITIALIZED;
    }
    if (serverInfo != nullptr) {
        return E_INVALIDARG;
    }
    if ((context & CLSCTX_INPROC_SERVER) == 0) {
        return REGDB_E_CLASSNOTREG;
    }
    // The registry's "ThreadingModel" is not read: every thread in COM is an apartment of its
    // own and creates its objects itself, so apartment-threaded classes need nothing more.
    std::string path;
    if (HRESULT found = ServerPath(clsid, path); FAILED(found)) {
        return found;
    }
    std::lock_guard lock(ServerLock());
    ServerLibrary server{};
    if (HRESULT loaded = FindServer(path, server); FAILED(loaded)) {
        return loaded;
    }
    HRESULT result = server.getClassObject(clsid, iid, object);
    if (FAILED(result)) {
        *object = nullptr;
    }
    return result;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                         LPVOID* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT result = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                      reinterpret_cast<LPVOID*>(&factory));
    if (FAILED(result)) {
        return result;
    }
    result = factory->CreateInstance(outer, iid, object);
    factory->Release();
    if (FAILED(result)) {
        *object = nullptr;
    }
    return result;
}

void CoFreeUnusedLibraries() {
    std::vector<HMODULE> unused;
    {
        std::lock_guard lock(ServerLock());
        std::erase_if(Servers(), [&](const ServerLibrary& server) {
            bool canGo = server.canUnloadNow != nullptr && server.canUnloadNow() == S_OK;
            if (canGo) {
                unused.push_back(server.module);
            }
            return canGo;
        });
    }
    // Unloading runs the library's exit and its static destructors, which may use COM again.
    for (HMODULE module : unused) {
        FreeLibrary(module);
    }
}
